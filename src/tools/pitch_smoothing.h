// A steadier live reading: the median of the pitches of the last few usable
// blocks, so that a vibrato or a stray block does not make the reading jump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace tonvelle {

class PitchSmoothing {
public:
  // Over the last `blocks` usable blocks; 1 keeps every reading as it is.
  explicit PitchSmoothing(std::size_t blocks) : blocks_(blocks) {}

  // The pitch to show for a usable block whose own is `cents` (CentsPrecis):
  // the median of it and the usable ones before it, the lower of the two
  // middle values while their count is even.
  std::int32_t Next(std::int32_t cents);

private:
  std::size_t blocks_;
  std::deque<std::int32_t> recent_;
};

}  // namespace tonvelle
