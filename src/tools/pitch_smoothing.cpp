// The median of the recent pitches.
#include "tools/pitch_smoothing.h"

#include <algorithm>
#include <vector>

namespace tonvelle {

// With blocks_ 3 and the readings 10, 40, 20, 30, the last push drops 10. The sorted window 20,
// 30, 40 then gives index (3 - 1) / 2 = 1, which is 30.
std::int32_t PitchSmoothing::Next(std::int32_t cents) {
  recent_.push_back(cents);
  if (recent_.size() > blocks_) {
    recent_.pop_front();
  }
  std::vector<std::int32_t> sorted(recent_.begin(), recent_.end());
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return *middle;
}

}  // namespace tonvelle
