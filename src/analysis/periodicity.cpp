// The normalised difference function of a block: in exact integer sums at
// whole lags, and through an interpolator between them.
#include "analysis/periodicity.h"

#include "analysis/vector_clones.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tonvelle {

// The samples' differences fit 16 bits and the sum of kComparedSamples of
// their squares fits 32 (255² × 694 < 2³¹), so that each lag is one integer
// sum that runs side by side in vector registers and is the same on every
// processor.
TONVELLE_VECTOR_CLONES
void NormalisedDifferences(const SampleBlock& echantillons, Differences& differences) {
  std::array<std::int16_t, kBlockSize> x{};
  for (int n = 0; n < kBlockSize; ++n) {
    x[n] = echantillons[n];
  }
  differences.normalised[0] = 1;
  differences.runningMean[0] = 0;
  std::int64_t runningSum = 0;
  for (int lag = 1; lag <= kLongestPeriod; ++lag) {
    std::int32_t difference = 0;
    for (int n = 0; n < kComparedSamples; ++n) {
      // 16 bits for the step, so that the processor squares and adds pairs of them in one instruction.
      const auto step = static_cast<std::int16_t>(x[n] - x[n + lag]);
      difference += step * step;
    }
    runningSum += difference;
    differences.runningMean[lag] = static_cast<double>(runningSum) / lag;
    differences.normalised[lag] = runningSum == 0 ? 1.0 : difference / differences.runningMean[lag];
  }
}

namespace {

double Sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

}  // namespace

TONVELLE_VECTOR_CLONES
double NormalisedDifferenceAt(const SampleBlock& echantillons, const Differences& differences, double lag) {
  const int whole = static_cast<int>(std::floor(lag));
  const double fraction = lag - whole;
  if (differences.runningMean[whole] == 0) {
    return 1;
  }
  // Taps at the whole lags whole − 3 .. whole + 4, weighing sum to one.
  constexpr int kBefore = kInterpolatorTaps / 2 - 1;
  std::array<double, kInterpolatorTaps> taps{};
  double sum = 0;
  for (int j = 0; j < kInterpolatorTaps; ++j) {
    const double distance = j - kBefore - fraction;
    taps[j] = Sinc(distance) * Sinc(distance / (kInterpolatorTaps / 2));
    sum += taps[j];
  }
  double difference = 0;
  for (int n = 0; n < kComparedSamples; ++n) {
    double later = 0;
    for (int j = 0; j < kInterpolatorTaps; ++j) {
      later += taps[j] * echantillons[n + whole - kBefore + j];
    }
    const double step = echantillons[n] - later / sum;
    difference += step * step;
  }
  return difference / differences.runningMean[whole];
}

}  // namespace tonvelle
