// A steadier live reading: the median of the pitches of the last few usable
// blocks of the note being held, so that a vibrato or a stray block does not
// make the reading jump, and a new note is shown from its first block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tonvelle {

// The most blocks a reading is smoothed over: 64 blocks, about 8 seconds.
constexpr int kLongestSmoothing = 64;

class PitchSmoothing {
public:
  // Over the last `blocks` usable blocks, 1 to kLongestSmoothing (clamped);
  // 1 keeps every reading as it is.
  explicit PitchSmoothing(int blocks = 1);

  int Blocks() const { return blocks_; }

  // The pitch to show for a usable block whose own is `cents` (CentsPrecis):
  // the median of it and the usable ones before it since the last Restart,
  // at most Blocks() in all, the lower of the two middle values while their
  // count is even.
  std::int32_t Next(std::int32_t cents);
  // Forgets the pitches before: the next reading is its block's own.
  void Restart() {
    count_ = 0;
    next_ = 0;
  }

private:
  int blocks_;
  std::array<std::int32_t, kLongestSmoothing> recent_{};  // a ring, the oldest at next_ once full
  int count_ = 0;
  int next_ = 0;
};

}  // namespace tonvelle
