// The peak of a block, in dBFS.
#include "analysis/peak_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonvelle {

double PeakLevel(const SampleBlock& samples) {
  int peak = 0;
  for (const std::uint8_t sample : samples) {
    peak = std::max(peak, std::abs(sample - 128));
  }
  return 20 * std::log10(peak / 128.0);
}

}  // namespace tonvelle
