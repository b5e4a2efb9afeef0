// The windowed FFT and its magnitude spectrum.
#include "blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tonvelle::test {
namespace {

// This is the tolerance for floating-point rounding; the exact spectra below reach 131072 in a
// bin.
constexpr double kRounding = 1e-9;

// Checks every bin: those listed take their value, all others are 0.
void ExpectSpectrum(const PitchResults& a, const std::map<int, double>& bins) {
  for (int m = 0; m < kBlockSize; ++m) {
    const auto listed = bins.find(m);
    // A bin missing from the map must be zero within the same tolerance, so stray leakage into any
    // bin fails.
    ASSERT_NEAR(a.Spectre[m], listed == bins.end() ? 0.0 : listed->second, kRounding) << "bin " << m;
  }
}

// Byte 128 is the zero level, so silence gives an all-zero windowed signal and spectrum, and a
// maximum of exactly 0, under every window.
TEST(CalculerSpectre, SilenceGivesAZeroSpectrumUnderEveryWindow) {
  Analyser analyser;
  for (int w = 0; w < kWindowCount; ++w) {
    const PitchResults& a = analyser.Analyse(ConstantBlock(128), w);
    EXPECT_EQ(a.SpectreMax, 0.0);
    const std::array<double, kBlockSize>& signalFenetre = analyser.analysis->SignalFenetre();
    EXPECT_TRUE(std::all_of(signalFenetre.begin(), signalFenetre.end(), [](double v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(a.Spectre.begin(), a.Spectre.end(), [](double v) { return v == 0; }));
  }
}

// Window 0 leaves each sample as byte − 128, so 1024 equal samples sum to 1024·|value − 128| in
// bin 0; for example, 150 gives 22528. Bin 0 also counts toward the maximum.
TEST(CalculerSpectre, AConstantBlockWithoutWindowLiesInBinZero) {
  Analyser analyser;
  for (const std::uint8_t value : {0, 100, 150, 255}) {
    SCOPED_TRACE(int{value});
    const PitchResults& a = analyser.Analyse(ConstantBlock(value), 0);
    const double mean = 1024.0 * std::abs(value - 128);
    ExpectSpectrum(a, {{0, mean}});
    EXPECT_EQ(a.SpectreMax, a.Spectre[0]);
  }
}

// Without a window, amplitude 64 splits in half between bin 256 and its mirror 768, 64 × 1024 / 2
// = 32768 each. Hanning keeps half of that, 16384, and gives 8192 to each neighbour.
TEST(CalculerSpectre, ACosineOnBin256) {
  Analyser analyser;
  const SampleBlock cosine = RepeatedBlock({192, 128, 64, 128});

  const PitchResults& none = analyser.Analyse(cosine, 0);
  ExpectSpectrum(none, {{256, 32768}, {768, 32768}});
  EXPECT_NEAR(none.SpectreMax, 32768, kRounding);

  const PitchResults& hanning = analyser.Analyse(cosine, 2);
  ExpectSpectrum(hanning, {{255, 8192}, {256, 16384}, {257, 8192}, {767, 8192}, {768, 16384}, {769, 8192}});
  EXPECT_NEAR(hanning.SpectreMax, 16384, kRounding);
}

// 440 × 1024 / 8000 = 56.32, so the peak is bin 56 and its mirror is 1024 − 56 = 968. Real samples
// make bin m and bin 1024 − m equal in magnitude.
TEST(CalculerSpectre, A440HzSinePeaksOnBin56AndItsMirror) {
  Analyser analyser;
  const PitchResults& a = analyser.Analyse(SinesBlock({{440, 100}}), 2);
  const auto lower = std::max_element(a.Spectre.begin(), a.Spectre.begin() + 512);
  const auto upper = std::max_element(a.Spectre.begin() + 512, a.Spectre.end());
  EXPECT_EQ(lower - a.Spectre.begin(), 56);
  EXPECT_EQ(upper - a.Spectre.begin(), 968);
  EXPECT_EQ(a.SpectreMax, std::max(*lower, *upper));
  for (int m = 1; m < kBlockSize; ++m) {
    EXPECT_NEAR(a.Spectre[m], a.Spectre[kBlockSize - m], 1e-9 * a.SpectreMax) << m;
  }
}

// The windowed signal is copied out before the second call, so the test can check that each block
// is windowed by the index passed with it, not the one used before.
TEST(CalculerSpectre, TheWindowIsReadAgainForEachBlock) {
  Analyser analyser;
  const SampleBlock block = SinesBlock({{440, 100}});
  analyser.Analyse(block, 2);
  const std::array<double, kBlockSize> hanning = analyser.analysis->SignalFenetre();
  analyser.Analyse(block, 0);
  const PitchAnalysis& none = *analyser.analysis;
  for (int n = 0; n < kBlockSize; ++n) {
    ASSERT_EQ(none.SignalFenetre()[n], block[n] - 128.0);
    ASSERT_EQ(hanning[n], (block[n] - 128.0) * none.Fenetres()[2][n]);
  }
}

// -1 and kWindowCount are the nearest indices on either side of the valid ones.
TEST(CalculerSpectre, AWindowOutsideTheListIsRefused) {
  Analyser analyser;
  for (const int window : {-1, kWindowCount}) {
    EXPECT_THROW(analyser.Analyse(ConstantBlock(128), window), std::out_of_range) << window;
  }
}

}  // namespace
}  // namespace tonvelle::test
