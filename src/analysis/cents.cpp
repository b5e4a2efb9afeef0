// CalculerCents: the coarse pitch of the lowest line on the cents scale, refined
// to the cent by correlating the windowed block with 21 probes one cent apart;
// and AnalyserBloc, which chains the three steps of one block.
#include "analysis/cents_scale.h"
#include "analysis/pitch_analysis.h"
#include "analysis/vector_clones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
// pulsation × n / 8000: a cosine and a sine evaluated for every sample.
double MagnitudeDirect(const std::array<double, kBlockSize>& SignalFenetre, double pulsation) {
  double Sc = 0;
  double Ss = 0;
  for (int n = 0; n < kBlockSize; ++n) {
    const double theta = pulsation * n / kSampleRate;
    Sc = Sc + std::cos(theta) * SignalFenetre[n];
    Ss = Ss + std::sin(theta) * SignalFenetre[n];
  }
  return std::sqrt(Sc * Sc + Ss * Ss);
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

}  // namespace

// The 21 magnitudes of a weighted block are taken together, sample after
// sample, each by a resonator tuned to its probe's step ω = pulsation / 8000:
// s(n) = x(n) + 2 cos ω · s(n − 1) − s(n − 2), whose last two values give the
// correlation's magnitude, |s(N − 1) − e^(−iω) s(N − 2)|. A sample costs each
// probe one multiplication and two additions. The 21 resonators are
// independent of each other, so they run side by side.
TONVELLE_VECTOR_CLONES
void PitchAnalysis::ProbeByResonators(const std::array<double, kBlockSize>& signal,
                                      const std::array<double, kProbes>& angularFrequencies) {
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
    AmplitudesSondes[p] = std::sqrt(real * real + imaginary * imaginary);
  }
}

// The strongest probe by its resonator is the one the direct form would find,
// unless another comes within rounding of it: such contenders, and only they,
// are measured again by the direct form, which settles the choice exactly as
// it would have been settled probe by probe.
void PitchAnalysis::Probe(const std::array<double, kBlockSize>& signal,
                          const std::array<double, kProbes>& angularFrequencies) {
  ProbeByResonators(signal, angularFrequencies);
  const double strongest = *std::max_element(AmplitudesSondes.begin(), AmplitudesSondes.end());
  const double margin = kContenderMargin * SumOfMagnitudes(signal);
  const auto contenders = std::count_if(AmplitudesSondes.begin(), AmplitudesSondes.end(),
                                        [&](double amplitude) { return amplitude >= strongest - margin; });
  if (contenders == 1) {
    return;
  }
  for (int p = 0; p < kProbes; ++p) {
    if (AmplitudesSondes[p] >= strongest - margin) {
      AmplitudesSondes[p] = MagnitudeDirect(signal, angularFrequencies[p]);
    }
  }
}

void PitchAnalysis::CalculerCents(double a4) {
  A4 = a4;
  const double f1 = PosRaies[1] * kSampleRate / kBlockSize;
  const auto CentsApprox = static_cast<std::int32_t>(std::floor(CentsOfFrequency(f1, A4)));

  std::array<double, kProbes> angularFrequencies{};
  for (int t = -kProbeReach; t <= kProbeReach; ++t) {
    angularFrequencies[t + kProbeReach] = 2 * std::numbers::pi * ProbeFrequency(CentsApprox + t, A4);
  }
  Probe(SignalFenetre_, angularFrequencies);
  double best = 0;
  for (int t = -kProbeReach; t <= kProbeReach; ++t) {
    // Strictly greater: on equal magnitudes the lower probe wins.
    if (AmplitudesSondes[t + kProbeReach] > best) {
      best = AmplitudesSondes[t + kProbeReach];
      CentsPrecis = CentsApprox + t;
    }
  }
}

const PitchResults& PitchAnalysis::AnalyserBloc(const SampleBlock& echantillons, std::int32_t numFenetrage,
                                                double a4, PitchMode mode) {
  CalculerSpectre(echantillons, numFenetrage);
  ChercherRaies();
  if (mode == PitchMode::Harmonic) {
    FindFundamental(echantillons, a4);
  } else if (SignalExploitable) {
    CalculerCents(a4);
  }
  return *this;
}

std::int32_t PitchAnalysis::SearchCents(const std::array<double, kBlockSize>& signalFenetre, double posRaie,
                                          double a4) {
  SignalFenetre_ = signalFenetre;
  PosRaies[1] = posRaie;
  CalculerCents(a4);
  return CentsPrecis;
}

}  // namespace tonvelle
