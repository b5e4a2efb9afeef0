// The fine pitch search in its direct form: for each of the 21 probes, a cosine
// and a sine evaluated for every sample. The reference that the analysis's own
// search must agree with, and the measure of how much faster that search is.
#pragma once

#include "analysis/cents_scale.h"
#include "analysis/pitch_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tonvelle::test {

struct DirectSearch {
  std::int32_t CentsPrecis = 0;
  double closestGap = INFINITY;  // between the two strongest probes, relative to the strongest
};

inline DirectSearch SearchDirectly(const PitchAnalysis& analysis) {
  const PitchResults& a = analysis.Results();
  const double f1 = a.PosRaies[1] * kSampleRate / kBlockSize;
  const auto CentsApprox = static_cast<std::int32_t>(std::floor(CentsOfFrequency(f1, a.A4)));
  DirectSearch result;
  double best = 0;
  double second = 0;
  for (int t = -kProbeReach; t <= kProbeReach; ++t) {
    const double pulsation = 2 * std::numbers::pi * ProbeFrequency(CentsApprox + t, a.A4);
    double Sc = 0;
    double Ss = 0;
    for (int n = 0; n < kBlockSize; ++n) {
      const double theta = pulsation * n / kSampleRate;
      Sc = Sc + std::cos(theta) * analysis.SignalFenetre()[n];
      Ss = Ss + std::sin(theta) * analysis.SignalFenetre()[n];
    }
    const double amplitude = std::sqrt(Sc * Sc + Ss * Ss);
    if (amplitude > best) {
      second = best;
      best = amplitude;
      result.CentsPrecis = CentsApprox + t;
    } else {
      second = std::max(second, amplitude);
    }
  }
  result.closestGap = (best - second) / best;
  return result;
}

}  // namespace tonvelle::test
