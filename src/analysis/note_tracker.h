// The note a run of blocks holds, followed block by block: where a new note
// starts (an attack, a change of note, the first pitch after a pause), and,
// in every pitch mode but the lowest line's, the held note's octave kept
// through its decay. As a low string rings out, its fundamental fades first
// and a block or two of its tail can read the octave above (or, at the block
// where a note is let go, below); such blocks are given in the held note's
// octave unless the other octave lasts, and is loud or the note has not yet
// settled in its octave.
#pragma once

#include "analysis/pitch_analysis.h"

#include <cmath>
#include <cstdint>

namespace tonvelle {

// An octave change of the held note is taken once this many blocks in a row
// (half a second) read the other octave; sooner while the note itself has
// been read in its octave for fewer blocks, so that a first block an octave
// off does not hold the note that follows it.
constexpr int kOctaveChangeBlocks = 4;
// Once the note has settled in its octave (read in it for kSettledBlocks
// blocks, one second), only blocks at most this many dB below the note's
// loudest count towards an octave change: the quiet tail of a decay never
// changes it. Before, the other octave counts however quiet: the first blocks
// of a pluck can read it an octave low while the string before still rings.
constexpr double kStrongOctaveDrop = 10;
constexpr int kSettledBlocks = 8;
// A rise of at least this many dB from one block to the next, to at least
// kQuietLevel, is an attack: a string plucked or struck again. Smaller rises
// are a tremolo, or the 8-bit input's last steps.
constexpr double kAttackRise = 6;
// After this many blocks in a row without a pitch (one second), the note has ended.
constexpr int kLongestPause = 8;

// What the tracker makes of a block with a pitch.
struct TrackedPitch {
  std::int32_t cents = 0;  // the block's pitch, in the held note's octave
  bool newNote = false;    // the block starts a note: an attack, another note, or another octave taken
  // The reading starts again with this block: a new note, or the first block
  // with a pitch after blocks without one.
  bool afresh = false;
};

class NoteTracker {
public:
  // Keeps the held note's octave in every mode but PitchMode::Lowest, whose
  // pitches it gives as they are.
  explicit NoteTracker(PitchMode mode);

  // The next block: its results (whether it has a pitch, and the pitch) and
  // its peak level in dBFS (-inf for silence). For a block without a pitch
  // the result says nothing.
  TrackedPitch Next(const PitchResults& block, double level);

private:
  TrackedPitch StartNote(const PitchResults& block, double level);

  bool holdsOctave_;
  bool holding_ = false;  // a note is held
  std::int32_t held_ = 0;  // the last pitch given for it
  int heldBlocks_ = 0;     // its blocks read in its own octave, at most kSettledBlocks
  double loudest_ = -INFINITY;  // the peak level of its loudest block with a pitch
  int otherOctave_ = 0;   // the octaves from it that the blocks in a row have read, or 0
  int otherBlocks_ = 0;   // the loud ones of those blocks
  int pause_ = 0;         // blocks without a pitch since the last with one
  double previousLevel_ = -INFINITY;
  bool attack_ = false;  // an attack came since the last block with a pitch
};

}  // namespace tonvelle
