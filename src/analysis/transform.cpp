// CalculerSpectre: windows the block, transforms it by an in-place radix-2
// decimation-in-time FFT and takes the magnitude of every bin.
#include "analysis/pitch_analysis.h"
#include "analysis/vector_clones.h"

#include <cmath>

namespace tonvelle {

namespace {

// The h butterflies of one group of a stage: elements i of the lower half with
// elements i + h of the upper half, twiddle factors taken in order. The halves
// never overlap, which lets the compiler run the butterflies side by side.
TONVELLE_VECTOR_CLONES
void Butterflies(double* __restrict reI, double* __restrict imI, double* __restrict reJ, double* __restrict imJ,
               const double* __restrict cosinus, const double* __restrict sinus, int h) {
  for (int q = 0; q < h; ++q) {
    const double tr = reJ[q] * cosinus[q] - imJ[q] * sinus[q];
    const double ti = reJ[q] * sinus[q] + imJ[q] * cosinus[q];
    reJ[q] = reI[q] - tr;
    imJ[q] = imI[q] - ti;
    reI[q] = reI[q] + tr;
    imI[q] = imI[q] + ti;
  }
}

}  // namespace

void PitchAnalysis::CalculerSpectre(const SampleBlock& Echantillons, std::int32_t NumFenetrage) {
  const std::array<double, kBlockSize>& fenetre = Fenetres_.at(NumFenetrage);
  for (int n = 0; n < kBlockSize; ++n) {
    const int v = Echantillons[n] - 128;
    SignalFenetre_[n] = v * fenetre[n];
    PartieReelle[InversionBits_[n]] = SignalFenetre_[n];
    PartieImaginaire[InversionBits_[n]] = 0;
  }

  // Ten stages of butterflies with the twiddle factor e^(+2πi·k/1024). In the
  // first, every factor is 1 and every imaginary part 0, so that a butterfly
  // there is a sum and a difference, as the full formula gives them exactly.
  for (int i = 0; i < kBlockSize; i += 2) {
    const double a = PartieReelle[i];
    const double b = PartieReelle[i + 1];
    PartieReelle[i + 1] = a - b;
    PartieReelle[i] = a + b;
  }
  for (int h = 2; h < kBlockSize; h *= 2) {
    for (int g = 0; g < kBlockSize; g += 2 * h) {
      Butterflies(&PartieReelle[g], &PartieImaginaire[g], &PartieReelle[g + h], &PartieImaginaire[g + h],
                &cosinesByStage_[h], &sinesByStage_[h], h);
    }
  }

  // Every bin takes part in the maximum, the mean (bin 0) and the mirror half included.
  for (int m = 0; m < kBlockSize; ++m) {
    Spectre[m] = std::sqrt(PartieReelle[m] * PartieReelle[m] + PartieImaginaire[m] * PartieImaginaire[m]);
  }
  SpectreMax = 0;
  for (int m = 0; m < kBlockSize; ++m) {
    if (Spectre[m] > SpectreMax) {
      SpectreMax = Spectre[m];
    }
  }
}

}  // namespace tonvelle
