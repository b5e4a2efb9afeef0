// The median of the recent pitches, in a ring of fixed size.
#include "analysis/pitch_smoothing.h"

#include <algorithm>

namespace tonvelle {

PitchSmoothing::PitchSmoothing(int blocks) : blocks_(std::clamp(blocks, 1, kLongestSmoothing)) {}

std::int32_t PitchSmoothing::Next(std::int32_t cents) {
  recent_[next_] = cents;
  next_ = (next_ + 1) % blocks_;
  count_ = std::min(count_ + 1, blocks_);
  std::array<std::int32_t, kLongestSmoothing> sorted = recent_;
  const auto middle = sorted.begin() + (count_ - 1) / 2;
  std::nth_element(sorted.begin(), middle, sorted.begin() + count_);
  return *middle;
}

}  // namespace tonvelle
