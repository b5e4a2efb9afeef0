// The normalised difference function of a block, in exact integer sums.
#include "analysis/periodicity.h"

#include "analysis/vector_clones.h"

#include <cstdint>

namespace tonvelle {

// The samples' differences fit 16 bits and the sum of kComparedSamples of
// their squares fits 32 (255² × 694 < 2³¹), so that each lag is one integer
// sum that runs side by side in vector registers and is the same on every
// processor.
TONVELLE_VECTOR_CLONES
void NormalisedDifferences(const SampleBlock& echantillons, Differences& normalised) {
  std::array<std::int16_t, kBlockSize> x{};
  for (int n = 0; n < kBlockSize; ++n) {
    x[n] = echantillons[n];
  }
  normalised[0] = 1;
  std::int64_t runningSum = 0;
  for (int lag = 1; lag <= kLongestPeriod; ++lag) {
    std::int32_t difference = 0;
    for (int n = 0; n < kComparedSamples; ++n) {
      const std::int32_t step = x[n] - x[n + lag];
      difference += step * step;
    }
    runningSum += difference;
    normalised[lag] = runningSum == 0 ? 1.0 : static_cast<double>(difference) * lag / static_cast<double>(runningSum);
  }
}

}  // namespace tonvelle
