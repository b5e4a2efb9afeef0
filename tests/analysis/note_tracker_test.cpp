// Following the held note on made-up runs of blocks: a decay that flips to
// the other octave for a few blocks, or in its quiet tail, keeps its octave;
// another note is taken at once; an octave change that lasts, and is loud or
// comes before the note has settled, is taken after kOctaveChangeBlocks
// blocks; an attack or a pause starts afresh.
#include "analysis/note_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tonvelle::test {
namespace {

constexpr std::int32_t kE2 = 10000;  // on the cents scale: A4 is 12900, a semitone 100
constexpr std::int32_t kE3 = kE2 + 1200;
constexpr std::int32_t kA2 = 10500;
constexpr std::int32_t kA4 = 12900;
constexpr std::int32_t kA5 = kA4 + 1200;
constexpr std::int32_t kNone = 0;  // a block without a pitch

struct Step {
  std::int32_t cents;  // kNone: no pitch
  double level;        // dBFS
  std::int32_t shown;  // what the tracker gives (unchecked without a pitch)
  bool newNote = false;
};

// A block read at `cents` (kNone: without a pitch).
PitchResults BlockOf(std::int32_t cents) {
  PitchResults block;
  block.SignalExploitable = cents != kNone;
  block.CentsPrecis = cents;
  return block;
}

struct Case {
  const char* name;
  PitchMode mode;
  std::vector<Step> steps;
};

// A note of `blocks` blocks of `cents` + `offset`, from `from` dBFS and
// falling by `fall` dB a block.
std::vector<Step> Decay(std::int32_t cents, int blocks, double from = -3, double fall = 2, int offset = 0) {
  std::vector<Step> steps;
  for (int b = 0; b < blocks; ++b) {
    steps.push_back({cents + offset, from - fall * b, cents + offset, b == 0});
  }
  return steps;
}

std::vector<Step> Joined(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const std::vector<Step>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST(NoteTracker, KeepsTheHeldOctaveUnlessAnotherLastsAndIsLoudAndTakesAnotherNoteAtOnce) {
  const std::vector<Case> cases = {
      {"a decay that flips to the octave above for 1, 2 and 3 blocks keeps its octave",
       PitchMode::Harmonic,
       Joined({Decay(kE2, 6, -3, 2, 4),
               {{kE3 + 6, -15, kE2 + 6}, {kE2 + 3, -16, kE2 + 3},
                {kE3 + 5, -17, kE2 + 5}, {kE3 + 5, -18, kE2 + 5}, {kE2 + 2, -18, kE2 + 2},
                {kE3 + 1, -19, kE2 + 1}, {kE3 + 2, -20, kE2 + 2}, {kE3 + 3, -21, kE2 + 3}, {kE2, -22, kE2}}})},
      {"the block where a note is let go, an octave down, keeps the octave",
       PitchMode::Harmonic, Joined({Decay(kA4, 5), {{kA4 - 1200 - 8, -12, kA4 - 8}, {kNone, -40, 0}}})},
      {"the quiet tail of a decay keeps its octave however long it reads the other",
       PitchMode::Harmonic,
       Joined({Decay(kE2, 8), {{kE3, -24, kE2}, {kE3, -26, kE2}, {kE3, -26, kE2}, {kE3, -27, kE2},
                                {kE3, -28, kE2}, {kE3, -30, kE2}, {kE3, -32, kE2}, {kE3, -36, kE2}}})},
      {"another note is taken at once",
       PitchMode::Harmonic, Joined({Decay(kE2, 5), {{kA2, -12, kA2, true}, {kA2 + 3, -13, kA2 + 3}}})},
      {"a loud octave change that lasts is taken after kOctaveChangeBlocks blocks",
       PitchMode::Harmonic,
       Joined({Decay(kA4, 6, -8, 0),
               {{kA5, -8, kA4}, {kA5, -8, kA4}, {kA5, -8, kA4}, {kA5, -8, kA5, true}, {kA5 + 2, -8, kA5 + 2}}})},
      {"a flip back breaks the run: the blocks must come in a row",
       PitchMode::Harmonic,
       Joined({Decay(kA4, 6, -8, 0), {{kA5, -8, kA4}, {kA5, -8, kA4}, {kA5, -8, kA4}, {kA4, -8, kA4},
                                      {kA5, -8, kA4}, {kA5, -8, kA4}, {kA5, -8, kA4}, {kA5, -8, kA5, true}}})},
      {"a first block an octave off does not hold the note that follows it",
       PitchMode::Harmonic, {{kA5, -3, kA5, true}, {kA4, -3, kA4, true}, {kA4, -4, kA4}, {kA4 + 1, -5, kA4 + 1}}},
      {"a note not yet settled, read an octave low at its pluck, gives way to the octave above however quiet",
       PitchMode::Harmonic,
       {{kA2 - 1200, -4, kA2 - 1200, true}, {kA2 - 1200, -8, kA2 - 1200}, {kA2 - 1200, -11, kA2 - 1200},
        {kA2 - 1200, -14, kA2 - 1200}, {kA2, -16, kA2 - 1200}, {kA2, -18, kA2 - 1200}, {kA2, -19, kA2 - 1200},
        {kA2, -20, kA2, true}, {kA2 + 3, -22, kA2 + 3}}},
      {"a string struck again an octave away is taken at its attack",
       PitchMode::Harmonic, Joined({Decay(kE2, 10), {{kE3, -3, kE3, true}, {kE3, -5, kE3}}})},
      {"an attack whose first block has no pitch starts the note of the next",
       PitchMode::Harmonic, Joined({Decay(kE2, 10), {{kNone, -3, 0}, {kE3, -5, kE3, true}}})},
      {"after a pause of a second, the note has ended and the next is taken as it is",
       PitchMode::Harmonic,
       Joined({Decay(kE2, 5), std::vector<Step>(kLongestPause, {kNone, -40, 0}), {{kE3, -33, kE3, true}}})},
      {"a shorter pause keeps the note",
       PitchMode::Harmonic,
       Joined({Decay(kE2, 5), std::vector<Step>(kLongestPause - 1, {kNone, -40, 0}), {{kE3, -33, kE2}}})},
      {"the lowest line's pitches are given as they are, each octave a note",
       PitchMode::Lowest,
       Joined({Decay(kE2, 5), {{kE3, -13, kE3, true}, {kE2, -15, kE2, true}, {kA2, -16, kA2, true}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteTracker tracker(c.mode);
    for (std::size_t b = 0; b < c.steps.size(); ++b) {
      const Step& step = c.steps[b];
      const TrackedPitch tracked = tracker.Next(BlockOf(step.cents), step.level);
      if (step.cents == kNone) {
        continue;
      }
      EXPECT_EQ(tracked.cents, step.shown) << "block " << b;
      EXPECT_EQ(tracked.newNote, step.newNote) << "block " << b;
    }
  }
}

// What starts a reading afresh: a new note, an attack on the same note (a
// rise of kAttackRise to kQuietLevel or more) and the first block with a
// pitch after blocks without; not a tremolo, nor a rise in the last steps of
// the input.
TEST(NoteTracker, StartsTheReadingAfreshAtANoteAnAttackAndTheFirstPitchAfterNone) {
  struct Block {
    std::int32_t cents;
    double level;
    bool newNote;
    bool afresh;
  };
  const std::vector<Block> blocks = {
      {kA4, -6, true, true},        {kA4 + 12, -4, false, false},  // the first block, then a tremolo of 2 dB
      {kA4 - 3, -9, false, false},  {kA4 + 4, -4, false, false},   // 5 dB up: still a tremolo
      {kA4 + 2, -20, false, false}, {kA4, -3, true, true},         // 17 dB up: struck again
      {kNone, -40, false, false},   {kA4 + 1, -35, false, true},   // a gap, then the note again
      {kA4, -40, false, false},     {kA4 + 2, -34, false, false},  // a rise below kQuietLevel
      {kE2, -34, true, true},
  };
  NoteTracker tracker(PitchMode::Harmonic);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const TrackedPitch tracked = tracker.Next(BlockOf(blocks[b].cents), blocks[b].level);
    if (blocks[b].cents == kNone) {
      continue;
    }
    EXPECT_EQ(tracked.newNote, blocks[b].newNote) << "block " << b;
    EXPECT_EQ(tracked.afresh, blocks[b].afresh) << "block " << b;
  }
  // From silence, the first sound is an attack.
  NoteTracker fromSilence(PitchMode::Lowest);
  EXPECT_FALSE(fromSilence.Next(PitchResults{}, -INFINITY).afresh);
  EXPECT_TRUE(fromSilence.Next(BlockOf(kA4), -20).newNote);
}

}  // namespace
}  // namespace tonvelle::test
