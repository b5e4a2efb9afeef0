// CalculerSpectre: windows the block, transforms it by an in-place radix-2
// decimation-in-time FFT and takes the magnitude of every bin.
#include "analysis/pitch_analysis.h"
#include "analysis/vector_clones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tonvelle {

namespace {

// The h butterflies of one group of a stage: elements i of the lower half with
// elements i + h of the upper half, twiddle factors taken in order. The halves
// never overlap, which lets the compiler run the butterflies side by side.
[[gnu::always_inline]] inline void Butterflies(double* __restrict reI, double* __restrict imI, double* __restrict reJ,
                                               double* __restrict imJ, const double* __restrict cosines,
                                               const double* __restrict sines, int h) {
  for (int q = 0; q < h; ++q) {
    const double tr = reJ[q] * cosines[q] - imJ[q] * sines[q];
    const double ti = reJ[q] * sines[q] + imJ[q] * cosines[q];
    reJ[q] = reI[q] - tr;
    imJ[q] = imI[q] - ti;
    reI[q] = reI[q] + tr;
    imI[q] = imI[q] + ti;
  }
}

// One stage of the transform, the butterflies of every group of 2h elements,
// compiled for its own h: the early stages' groups are small and many.
template <int h>
[[gnu::always_inline]] inline void Stage(double* real, double* imaginary, const double* cosinesByStage,
                                         const double* sinesByStage) {
  for (int g = 0; g < kBlockSize; g += 2 * h) {
    Butterflies(real + g, imaginary + g, real + g + h, imaginary + g + h, cosinesByStage + h, sinesByStage + h,
                h);
  }
}

// Stage h = 2 << stage for each of `stage`.
template <std::size_t... stage>
[[gnu::always_inline]] inline void Stages(std::index_sequence<stage...>, double* real, double* imaginary,
                                          const double* cosinesByStage, const double* sinesByStage) {
  (Stage<(2 << stage)>(real, imaginary, cosinesByStage, sinesByStage), ...);
}

// The stages after the first, h = 2, 4, ..., kBlockSize / 2, in one call.
TONVELLE_VECTOR_CLONES
void StagesAfterTheFirst(double* real, double* imaginary, const double* cosinesByStage, const double* sinesByStage) {
  constexpr int kLaterStages = std::countr_zero(static_cast<unsigned>(kBlockSize)) - 1;
  Stages(std::make_index_sequence<kLaterStages>(), real, imaginary, cosinesByStage, sinesByStage);
}

// The block under the window into `signalFenetre`, then in bit-reversed order
// through the first stage of butterflies into `real`. In that stage every
// factor is 1 and every imaginary part 0, so that a butterfly there is a sum
// and a difference, as the full formula gives them exactly. The bit reversal
// is its own inverse: element k of the reordered block is sample bitReversal[k].
TONVELLE_VECTOR_CLONES
void WindowInBitReversedOrder(const std::uint8_t* __restrict echantillons, const double* __restrict window,
                              const std::int32_t* __restrict bitReversal, double* __restrict signalFenetre,
                              double* __restrict real) {
  for (int n = 0; n < kBlockSize; ++n) {
    signalFenetre[n] = (echantillons[n] - 128) * window[n];
  }
  for (int i = 0; i < kBlockSize; i += 2) {
    const double a = signalFenetre[bitReversal[i]];
    const double b = signalFenetre[bitReversal[i + 1]];
    real[i + 1] = a - b;
    real[i] = a + b;
  }
}

// The magnitude of every bin, and the greatest of them. The greatest is kept
// in four lanes, so that the loop runs in vector registers: the greatest of a
// set of numbers is the same whatever the order they are compared in.
TONVELLE_VECTOR_CLONES
double Magnitudes(const double* __restrict real, const double* __restrict imaginary, double* __restrict spectre) {
  for (int k = 0; k < kBlockSize; ++k) {
    spectre[k] = std::sqrt(real[k] * real[k] + imaginary[k] * imaginary[k]);
  }
  constexpr int kLanes = 4;
  double greatest[kLanes] = {};
  for (int m = 0; m < kBlockSize; m += kLanes) {
    for (int lane = 0; lane < kLanes; ++lane) {
      greatest[lane] = spectre[m + lane] > greatest[lane] ? spectre[m + lane] : greatest[lane];
    }
  }
  return std::max({greatest[0], greatest[1], greatest[2], greatest[3]});
}

}  // namespace

void PitchAnalysis::CalculerSpectre(const SampleBlock& echantillons, std::int32_t numFenetrage) {
  WindowInBitReversedOrder(echantillons.data(), Fenetres_.at(numFenetrage).data(), InversionBits_.data(),
                           SignalFenetre_.data(), PartieReelle_.data());
  PartieImaginaire_.fill(0);
  // Nine more stages of butterflies with the twiddle factor e^(+2πi·k/1024).
  StagesAfterTheFirst(PartieReelle_.data(), PartieImaginaire_.data(), cosinesByStage_.data(), sinesByStage_.data());

  // Every bin takes part in the maximum, the mean (bin 0) and the mirror half included.
  SpectreMax = Magnitudes(PartieReelle_.data(), PartieImaginaire_.data(), Spectre.data());
}

}  // namespace tonvelle
