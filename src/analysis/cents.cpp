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

constexpr int kProbes = 2 * kProbeReach + 1;

// How close to the strongest probe another must come to be a contender: far
// above the rounding difference between the rotation and the direct form (each
// step of a rotation is off by about a unit in the last place, so that after
// the 1023 steps of a block it is a few times 1e-13 of the sum of the samples'
// magnitudes at most: 4e-14 measured), far below what separates two probes of
// a real sound.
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
// sample: the cosine and sine of each probe's angle θn = pulsation × n / 8000
// start from θ0 = 0 and are carried from one sample to the next by a rotation
// of one step. The 21 rotations are independent of each other, so they run
// side by side.
TONVELLE_VECTOR_CLONES
void PitchAnalysis::ProbeByRotation(const std::array<double, kBlockSize>& signal,
                                    const std::array<double, kProbes>& angularFrequencies) {
  std::array<double, kProbes> cosStep{}, sinStep{}, Sc{}, Ss{}, s{};
  std::array<double, kProbes> c;
  c.fill(1);
  for (int p = 0; p < kProbes; ++p) {
    cosStep[p] = std::cos(angularFrequencies[p] / kSampleRate);
    sinStep[p] = std::sin(angularFrequencies[p] / kSampleRate);
  }
  for (int n = 0; n < kBlockSize; ++n) {
    const double x = signal[n];
    for (int p = 0; p < kProbes; ++p) {
      Sc[p] = Sc[p] + c[p] * x;
      Ss[p] = Ss[p] + s[p] * x;
      const double next = c[p] * cosStep[p] - s[p] * sinStep[p];
      s[p] = s[p] * cosStep[p] + c[p] * sinStep[p];
      c[p] = next;
    }
  }
  for (int p = 0; p < kProbes; ++p) {
    AmplitudesSondes[p] = std::sqrt(Sc[p] * Sc[p] + Ss[p] * Ss[p]);
  }
}

// The strongest probe by rotation is the one the direct form would find,
// unless another comes within rounding of it: such contenders, and only they,
// are measured again by the direct form, which settles the choice exactly as
// it would have been settled probe by probe.
void PitchAnalysis::Probe(const std::array<double, kBlockSize>& signal,
                          const std::array<double, kProbes>& angularFrequencies) {
  ProbeByRotation(signal, angularFrequencies);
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
