// The probes by resonators, and the direct form that settles the choices
// within their rounding.
#include "analysis/probes.h"

#include "analysis/vector_clones.h"

#include <algorithm>
#include <cmath>

namespace tonvelle {

namespace {

// How close to the strongest probe another must come to be a contender: far
// above the rounding difference between the resonators and the direct form,
// far below what separates two probes of a real sound. A resonator's rounding
// grows as the block goes on, the most for steps near 0 and π, where it is of
// the order of 1024² units in the last place of the sum of the samples'
// magnitudes at most, about 1e-10; 2e-11 is the worst measured, from bin 0.2
// to Nyquist, on tones, noise, clicks, and a constant and an alternating block
// resonating with the probe.
constexpr double kContenderMargin = 1e-9;

// The correlation magnitude of the windowed block with e^(-iθn), θn =
// angularFrequency × n / 8000: a cosine and a sine evaluated for every sample.
double MagnitudeDirect(const std::array<double, kBlockSize>& signalFenetre, double angularFrequency) {
  double cosineSum = 0;
  double sineSum = 0;
  for (int n = 0; n < kBlockSize; ++n) {
    const double theta = angularFrequency * n / kSampleRate;
    cosineSum = cosineSum + std::cos(theta) * signalFenetre[n];
    sineSum = sineSum + std::sin(theta) * signalFenetre[n];
  }
  return std::sqrt(cosineSum * cosineSum + sineSum * sineSum);
}

// The sum of the samples' magnitudes, the scale of the contenders' margin,
// in four lanes so that it runs in vector registers: the order of its
// additions moves the margin by a few units in the last place, which is far
// from deciding whether a probe is a contender.
TONVELLE_VECTOR_CLONES
double SumOfMagnitudes(const std::array<double, kBlockSize>& signal) {
  constexpr int kLanes = 4;
  double sums[kLanes] = {};
  for (int n = 0; n < kBlockSize; n += kLanes) {
    for (int lane = 0; lane < kLanes; ++lane) {
      sums[lane] += std::abs(signal[n + lane]);
    }
  }
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// The 21 magnitudes of a weighted block are taken together, sample after
// sample, each by a resonator tuned to its probe's step ω = angular frequency
// / 8000: s(n) = x(n) + 2 cos ω · s(n − 1) − s(n − 2), whose last two values
// give the correlation's magnitude, |s(N − 1) − e^(−iω) s(N − 2)|. A sample
// costs each probe one multiplication and two additions. The 21 resonators are
// independent of each other, so they run side by side.
TONVELLE_VECTOR_CLONES
void ProbeByResonators(const std::array<double, kBlockSize>& signal,
                       const std::array<double, kProbes>& angularFrequencies, std::array<double, kProbes>& amplitudes) {
  std::array<double, kProbes> twiceCosine{}, last{}, beforeLast{};
  for (int p = 0; p < kProbes; ++p) {
    twiceCosine[p] = 2 * std::cos(angularFrequencies[p] / kSampleRate);
  }
  for (int n = 0; n < kBlockSize; ++n) {
    const double x = signal[n];
    for (int p = 0; p < kProbes; ++p) {
      const double next = (x - beforeLast[p]) + twiceCosine[p] * last[p];
      beforeLast[p] = last[p];
      last[p] = next;
    }
  }
  for (int p = 0; p < kProbes; ++p) {
    const double real = last[p] - beforeLast[p] * (twiceCosine[p] / 2);
    const double imaginary = beforeLast[p] * std::sin(angularFrequencies[p] / kSampleRate);
    amplitudes[p] = std::sqrt(real * real + imaginary * imaginary);
  }
}

}  // namespace

// The strongest probe by its resonator is the one the direct form would find,
// unless another comes within rounding of it: such contenders, and only they,
// are measured again by the direct form, which settles the choice exactly as
// it would have been settled probe by probe.
void Probe(const std::array<double, kBlockSize>& signal, const std::array<double, kProbes>& angularFrequencies,
           std::array<double, kProbes>& amplitudes) {
  ProbeByResonators(signal, angularFrequencies, amplitudes);
  const double strongest = *std::max_element(amplitudes.begin(), amplitudes.end());
  const double margin = kContenderMargin * SumOfMagnitudes(signal);
  const auto contenders = std::count_if(amplitudes.begin(), amplitudes.end(),
                                        [&](double amplitude) { return amplitude >= strongest - margin; });
  if (contenders == 1) {
    return;
  }
  for (int p = 0; p < kProbes; ++p) {
    if (amplitudes[p] >= strongest - margin) {
      amplitudes[p] = MagnitudeDirect(signal, angularFrequencies[p]);
    }
  }
}

}  // namespace tonvelle
