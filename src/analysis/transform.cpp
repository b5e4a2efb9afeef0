// CalculerSpectre: windows the block, transforms it by an in-place radix-2
// decimation-in-time FFT and takes the magnitude of every bin.
#include "analysis/pitch_analysis.h"

#include <cmath>

namespace tonvelle {

void PitchAnalysis::CalculerSpectre() {
  // One reading for the whole block, so that a change made meanwhile in the
  // window never mixes two windows in one block.
  const int w = NumFenetrage.load(std::memory_order_relaxed);

  for (int n = 0; n < kBlockSize; ++n) {
    const int v = Echantillons[n] - 128;
    SignalFenetre[n] = v * Fenetres[w][n];
    PartieReelle[InversionBits[n]] = SignalFenetre[n];
    PartieImaginaire[InversionBits[n]] = 0;
  }

  // Ten stages of butterflies with the twiddle factor e^(+2πi·k/1024).
  int s = 2;
  int h = 1;
  int p = kBlockSize / 2;
  while (s <= kBlockSize) {
    for (int g = 0; g < kBlockSize; g += s) {
      for (int q = 0; q < h; ++q) {
        const int i = g + q;
        const int j = i + h;
        const int k = q * p;
        const double tr = PartieReelle[j] * Cosinus[k] - PartieImaginaire[j] * Sinus[k];
        const double ti = PartieReelle[j] * Sinus[k] + PartieImaginaire[j] * Cosinus[k];
        PartieReelle[j] = PartieReelle[i] - tr;
        PartieImaginaire[j] = PartieImaginaire[i] - ti;
        PartieReelle[i] = PartieReelle[i] + tr;
        PartieImaginaire[i] = PartieImaginaire[i] + ti;
      }
    }
    h = s;
    s = 2 * s;
    p = p / 2;
  }

  // Every bin takes part in the maximum, the mean (bin 0) and the mirror half included.
  SpectreMax = 0;
  for (int m = 0; m < kBlockSize; ++m) {
    Spectre[m] = std::sqrt(PartieReelle[m] * PartieReelle[m] + PartieImaginaire[m] * PartieImaginaire[m]);
    if (Spectre[m] > SpectreMax) {
      SpectreMax = Spectre[m];
    }
  }
}

}  // namespace tonvelle
