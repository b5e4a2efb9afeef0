// CalculerCents: the coarse pitch of the lowest line on the cents scale, refined
// to the cent by correlating the windowed block with 21 probes one cent apart;
// and AnalyserBloc, which chains the steps of one block in either pitch mode.
#include "analysis/cents_scale.h"
#include "analysis/harmonic_pitch.h"
#include "analysis/pitch_analysis.h"
#include "analysis/probes.h"

#include <cmath>
#include <numbers>

namespace tonvelle {

void PitchAnalysis::CalculerCents(double a4) {
  A4 = a4;
  const double f1 = PosRaies[1] * kSampleRate / kBlockSize;
  const auto CentsApprox = static_cast<std::int32_t>(std::floor(CentsOfFrequency(f1, A4)));

  std::array<double, kProbes> angularFrequencies{};
  for (int t = -kProbeReach; t <= kProbeReach; ++t) {
    angularFrequencies[t + kProbeReach] = 2 * std::numbers::pi * ProbeFrequency(CentsApprox + t, A4);
  }
  Probe(SignalFenetre_, angularFrequencies, AmplitudesSondes);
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
    harmonic_->FindFundamental(echantillons, a4, Fenetres_[kBlackmanWindow], *this);
  } else if (SignalExploitable) {
    CalculerCents(a4);
  }
  return *this;
}

std::int32_t PitchAnalysis::SearchCents(const std::array<double, kBlockSize>& signalFenetre,
                                        double lowestLinePosition, double a4) {
  SignalFenetre_ = signalFenetre;
  PosRaies[1] = lowestLinePosition;
  CalculerCents(a4);
  return CentsPrecis;
}

}  // namespace tonvelle
