// Following the held note: a pitch within half a semitone of the last one,
// or of one of its octaves, is the same note; anything else is another note,
// taken at once.
#include "analysis/note_tracker.h"

#include "analysis/peak_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonvelle {

namespace {

constexpr int kOctave = 1200;       // cents
constexpr int kSameNoteReach = 50;  // cents either side of the held pitch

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
    heldBlocks_ = std::min(heldBlocks_ + 1, kSettledBlocks);
    loudest_ = std::max(loudest_, level);
    otherOctave_ = 0;
    otherBlocks_ = 0;
    return {cents, false, afterPause};
  }
  // Another octave of the held note: it counts only while it lasts, and,
  // once the note has settled, only where it is still loud.
  if (octaves != otherOctave_) {
    otherOctave_ = octaves;
    otherBlocks_ = 0;
  }
  if (heldBlocks_ < kSettledBlocks || level >= loudest_ - kStrongOctaveDrop) {
    ++otherBlocks_;
  }
  if (otherBlocks_ >= std::min(heldBlocks_, kOctaveChangeBlocks)) {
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
  loudest_ = level;
  otherOctave_ = 0;
  otherBlocks_ = 0;
  return {cents, true, true};
}

}  // namespace tonvelle
