// ChercherRaies: walks bins 0..511 for spectral lines, decides whether the block
// is a usable tonal signal and, if it is, places each line between bins.
#include "analysis/pitch_analysis.h"

namespace tonvelle {

void PitchAnalysis::ChercherRaies() {
  // A bin is loud at a fifth of the maximum, noisy at a hundredth, quiet below.
  const double lineThreshold = 0.2 * SpectreMax;
  const double noiseThreshold = 0.01 * SpectreMax;

  // The walk starts inside a run, so that a loud run at bin 0 (the block's mean)
  // is never taken for a line.
  bool DansRaie = true;
  double peak = 0;
  int NbPointsRaies = 0;
  int NbPointsBruit = 0;
  NbRaies = 0;

  for (int k = 0; k < kWalkedBins; ++k) {
    const double magnitude = Spectre[k];
    if (magnitude >= lineThreshold) {
      if (!DansRaie) {
        ++NbRaies;
        Raies[NbRaies] = k;
        peak = magnitude;
        DansRaie = true;
        ++NbPointsRaies;
      } else if (NbRaies >= 1) {
        ++NbPointsRaies;
        if (magnitude > peak) {
          Raies[NbRaies] = k;
          peak = magnitude;
        }
      }
    } else {
      if (magnitude >= noiseThreshold) {
        ++NbPointsBruit;
      }
      DansRaie = false;
    }
  }

  SignalExploitable = NbRaies >= 1 && NbRaies <= 20 && NbPointsRaies <= 102.4 &&
                      NbPointsBruit <= 0.5 * (kWalkedBins - NbPointsRaies);

  if (SignalExploitable) {
    for (int h = 1; h <= NbRaies; ++h) {
      PosRaies[h] = LinePosition(Spectre, Raies[h]);
    }
  }
}

double LinePosition(const std::array<double, kBlockSize>& spectre, int r) {
  const double a = spectre[r - 1];
  const double b = spectre[r];
  const double c = spectre[r + 1];

  // For r <= 510 the left neighbour is below the peak and the right one not above
  // it, so the vertex lies within half a bin. The last walked bin, 511, has the
  // Nyquist bin 512 on its right, which the walk never looked at and which may be
  // greater than the peak: the vertex then lies beyond 511.5 or does not exist
  // (a zero denominator for a pure 4000 Hz tone under Hanning, a negative one
  // beyond). The line is then put at 511.5, the point nearest to its energy that
  // stays within half a bin of its peak, so that its pitch and its frequency stay
  // finite and in range.
  if (r == kWalkedBins - 1 && c > b) {
    return r + 0.5;
  }
  return (c - a) / (4 * b - 2 * c - 2 * a) + r;
}

const PitchResults& PitchAnalysis::ChercherRaies(const std::array<double, kBlockSize>& spectre, double spectreMax) {
  Spectre = spectre;
  SpectreMax = spectreMax;
  ChercherRaies();
  return *this;
}

}  // namespace tonvelle
