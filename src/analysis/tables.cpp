// The making of a PitchAnalysis: its harmonic mode, and PreparerTables, the
// bit-reversal permutation, the twiddle factors and the five window functions,
// computed once so that no block needs a trigonometric call outside the fine
// pitch search.
#include "analysis/harmonic_pitch.h"
#include "analysis/pitch_analysis.h"

#include <cmath>
#include <numbers>

namespace tonvelle {

PitchAnalysis::PitchAnalysis() : harmonic_(std::make_unique<HarmonicPitch>()) { PreparerTables(); }

PitchAnalysis::~PitchAnalysis() = default;

void PitchAnalysis::PreparerTables() {
  constexpr double pi = std::numbers::pi;

  for (int j = 0; j < kBlockSize; ++j) {
    int r = 0;
    int d = j;
    for (int bit = 0; bit < 10; ++bit) {
      r = 2 * r + (d & 1);
      d >>= 1;
    }
    InversionBits_[j] = r;
  }

  // Half a turn is enough: the transform never uses a twiddle index above 511.
  for (int k = 0; k < kBlockSize / 2; ++k) {
    const double a = 2 * k * pi / kBlockSize;
    Cosinus_[k] = std::cos(a);
    Sinus_[k] = std::sin(a);
  }
  // The same factors laid out stage by stage, in the order the butterflies of
  // a stage take them: the stage of half-size h takes factor q × 512/h at h + q.
  for (int h = 1; h < kBlockSize; h *= 2) {
    for (int q = 0; q < h; ++q) {
      cosinesByStage_[h + q] = Cosinus_[q * (kBlockSize / 2 / h)];
      sinesByStage_[h + q] = Sinus_[q * (kBlockSize / 2 / h)];
    }
  }

  // Periodic windows (period 1024, not 1023), with the classic rounded
  // coefficients 0.54/0.46 and 0.42/0.5/0.08.
  for (int n = 0; n < kBlockSize; ++n) {
    const double x = 2 * pi * n / kBlockSize;
    const double cosX = std::cos(x);
    Fenetres_[0][n] = 1;
    Fenetres_[1][n] = n <= kBlockSize / 2 ? 2.0 * n / kBlockSize : 2 - 2.0 * n / kBlockSize;
    Fenetres_[2][n] = (1 - cosX) / 2;
    Fenetres_[3][n] = 0.54 - 0.46 * cosX;
    Fenetres_[4][n] = 0.42 - 0.5 * cosX + 0.08 * std::cos(4 * pi * n / kBlockSize);
  }
}

}  // namespace tonvelle
