// CalculerCents: the coarse pitch of the lowest line on the cents scale, refined
// to the cent by correlating the windowed block with 21 probes one cent apart;
// and AnalyserBloc, which chains the three steps of one block.
#include "analysis/cents_scale.h"
#include "analysis/pitch_analysis.h"

#include <cmath>
#include <numbers>

namespace tonvelle {

void PitchAnalysis::CalculerCents() {
  const double f1 = PosRaies[1] * kSampleRate / kBlockSize;
  const auto CentsApprox = static_cast<std::int32_t>(std::floor(CentsOfFrequency(f1)));

  double meilleure = 0;
  for (int t = -kProbeReach; t <= kProbeReach; ++t) {
    const double fp = ProbeFrequency(CentsApprox + t);
    const double pulsation = 2 * std::numbers::pi * fp;
    double Sc = 0;
    double Ss = 0;
    for (int n = 0; n < kBlockSize; ++n) {
      const double theta = pulsation * n / kSampleRate;
      Sc = Sc + std::cos(theta) * SignalFenetre[n];
      Ss = Ss + std::sin(theta) * SignalFenetre[n];
    }
    const double amplitude = std::sqrt(Sc * Sc + Ss * Ss);
    AmplitudesSondes[t + kProbeReach] = amplitude;
    // Strictly greater: on equal magnitudes the lower probe wins.
    if (amplitude > meilleure) {
      meilleure = amplitude;
      CentsPrecis = CentsApprox + t;
    }
  }
}

void PitchAnalysis::AnalyserBloc() {
  CalculerSpectre();
  ChercherRaies();
  if (SignalExploitable) {
    CalculerCents();
  }
}

}  // namespace tonvelle
