// Following the held note: a pitch within half a semitone of the last one,
// or of one of its octaves, is the same note; anything else is another note,
// taken at once.
#include "analysis/note_tracker.h"

#include "analysis/cents_scale.h"
#include "analysis/peak_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonvelle {

namespace {

constexpr int kOctave = 1200;       // cents
constexpr int kSameNoteReach = 50;  // cents either side of the held pitch
constexpr int kHighestOddHarmonic = 7;
constexpr double kHarmonicReach = 0.2;  // how far a line's ratio to the pitch may be from a whole harmonic

// Whether a line of `block` lies at an odd harmonic of its pitch `cents`:
// what tells that pitch from the octave above, whose harmonics are the even ones.
bool HasOddHarmonic(const PitchResults& block, std::int32_t cents) {
  const double pitch = ProbeFrequency(cents, block.A4);
  for (int h = 1; h <= block.NbRaies; ++h) {
    const double ratio = static_cast<double>(LineFrequency(block.PosRaies[h])) / pitch;
    const double odd = 2 * std::round((ratio - 1) / 2) + 1;
    if (odd >= 1 && odd <= kHighestOddHarmonic && std::abs(ratio - odd) <= kHarmonicReach) {
      return true;
    }
  }
  return false;
}

}  // namespace

NoteTracker::NoteTracker(PitchMode mode) : holdsOctave_(mode != PitchMode::Lowest) {}

TrackedPitch NoteTracker::Next(const PitchResults& block, double level) {
  const bool usable = block.SignalExploitable;
  const std::int32_t cents = block.CentsPrecis;
  // An attack whose first block has no pitch yet counts for the next that has one.
  attack_ = attack_ || (level >= previousLevel_ + kAttackRise && level >= kQuietLevel);
  previousLevel_ = level;
  if (!usable) {
    pause_ = std::min(pause_ + 1, kLongestPause);
    holding_ = holding_ && pause_ < kLongestPause;
    return {};
  }
  const bool attack = attack_;
  attack_ = false;
  const bool afterPause = pause_ > 0;
  pause_ = 0;
  const int octaves = static_cast<int>(std::lround((cents - held_) / static_cast<double>(kOctave)));
  const bool sameNote = std::abs(cents - held_ - octaves * kOctave) <= kSameNoteReach;
  if (!holding_ || attack || !sameNote || (octaves != 0 && !holdsOctave_)) {
    return StartNote(block, level);
  }
  if (octaves == 0) {
    held_ = cents;
    heldBlocks_ = std::min(heldBlocks_ + 1, kOctaveChangeBlocks);
    borneOut_ = std::min(borneOut_ + (HasOddHarmonic(block, cents) ? 1 : 0), kBorneOutBlocks);
    loudest_ = std::max(loudest_, level);
    otherOctave_ = 0;
    otherBlocks_ = 0;
    return {cents, false, afterPause};
  }
  // Another octave of the held note: it counts only while it lasts, and,
  // once the held octave is borne out, only where the note is still loud.
  if (octaves != otherOctave_) {
    otherOctave_ = octaves;
    otherBlocks_ = 0;
  }
  if (borneOut_ < kBorneOutBlocks || level >= loudest_ - kStrongOctaveDrop) {
    ++otherBlocks_;
  }
  if (otherBlocks_ >= heldBlocks_) {
    return StartNote(block, level);
  }
  held_ = cents - octaves * kOctave;
  return {held_, false, afterPause};
}

TrackedPitch NoteTracker::StartNote(const PitchResults& block, double level) {
  const std::int32_t cents = block.CentsPrecis;
  holding_ = true;
  held_ = cents;
  heldBlocks_ = 1;
  borneOut_ = HasOddHarmonic(block, cents) ? 1 : 0;
  loudest_ = level;
  otherOctave_ = 0;
  otherBlocks_ = 0;
  return {cents, true, true};
}

}  // namespace tonvelle
