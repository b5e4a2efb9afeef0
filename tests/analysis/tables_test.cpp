// The tables prepared once, by what they do: the bit reversal and the twiddle
// factors make the transform the discrete Fourier transform of the windowed
// block, and the five windows are periodic, taper from the middle and pass a
// tone with their own gain and leakage.
#include "analysis/pitch_analysis.h"
#include "blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace tonvelle::test {
namespace {

class TablesTest : public ::testing::Test {
protected:
  Analyser analyser;
  const PitchAnalysis& a = *analyser.analysis;
};

TEST_F(TablesTest, BitReversalIsAnInvolutionWithKnownValues) {
  EXPECT_EQ(a.InversionBits()[0], 0);
  EXPECT_EQ(a.InversionBits()[1], 512);
  EXPECT_EQ(a.InversionBits()[2], 256);
  EXPECT_EQ(a.InversionBits()[3], 768);
  EXPECT_EQ(a.InversionBits()[1023], 1023);
  for (int j = 0; j < kBlockSize; ++j) {
    EXPECT_EQ(a.InversionBits()[a.InversionBits()[j]], j) << j;
  }
}

// The magnitudes of the discrete Fourier transform of `signal`, summed
// directly in extended precision: X[m] = Σ x[n] e^(−2πi·mn/1024).
std::vector<long double> DirectMagnitudes(const std::array<double, kBlockSize>& signal) {
  std::vector<std::complex<long double>> turn(kBlockSize);
  for (int k = 0; k < kBlockSize; ++k) {
    turn[k] = std::polar(1.0L, -2 * std::numbers::pi_v<long double> * k / kBlockSize);
  }
  std::vector<long double> magnitudes(kBlockSize);
  for (int m = 0; m < kBlockSize; ++m) {
    std::complex<long double> sum = 0;
    for (int n = 0; n < kBlockSize; ++n) {
      sum += static_cast<long double>(signal[n]) * turn[(m * n) % kBlockSize];
    }
    magnitudes[m] = std::abs(sum);
  }
  return magnitudes;
}

// A wrong twiddle factor, a wrong place in the bit reversal or a stage that
// takes its factors out of order each move some bins far beyond rounding.
TEST_F(TablesTest, TheSpectrumIsTheDiscreteFourierTransformOfTheWindowedBlock) {
  SampleBlock impulse = ConstantBlock(128);
  impulse[37] = 255;
  const SampleBlock blocks[] = {NoiseBlock(40, 1), NoiseBlock(90, 2), SinesBlock({{61.3, 50}, {1234.5, 30}, {3999, 20}}),
                                impulse};
  for (int w = 0; w < kWindowCount; ++w) {
    for (const SampleBlock& block : blocks) {
      const PitchResults& results = analyser.Analyse(block, w);
      const std::vector<long double> expected = DirectMagnitudes(a.SignalFenetre());
      for (int m = 0; m < kBlockSize; ++m) {
        ASSERT_NEAR(results.Spectre[m], static_cast<double>(expected[m]), 1e-9) << "window " << w << ", bin " << m;
      }
    }
  }
}

TEST_F(TablesTest, WindowsAreSymmetricAboutTheMiddle) {
  for (int w = 0; w < kWindowCount; ++w) {
    for (int n = 1; n < kBlockSize; ++n) {
      if (w <= 1) {
        ASSERT_EQ(a.Fenetres()[w][n], a.Fenetres()[w][kBlockSize - n]) << w << " " << n;
      } else {
        ASSERT_NEAR(a.Fenetres()[w][n], a.Fenetres()[w][kBlockSize - n], 1e-15) << w << " " << n;
      }
    }
  }
}

// Periodic windows of period 1024: 1 in the middle, sample 512, never falling
// on the way there from sample 0, and from 0 at sample 0 but for none and
// Hamming, whose pedestal is 0.08.
TEST_F(TablesTest, WindowsRiseFromTheirFirstSampleToOneInTheMiddle) {
  const double first[kWindowCount] = {1, 0, 0, 0.08, 0};
  for (int w = 0; w < kWindowCount; ++w) {
    SCOPED_TRACE(w);
    const auto& window = a.Fenetres()[w];
    EXPECT_NEAR(window[0], first[w], 1e-15);
    EXPECT_NEAR(window[kBlockSize / 2], 1, 1e-15);
    for (int n = 1; n <= kBlockSize / 2; ++n) {
      ASSERT_GE(window[n], window[n - 1]) << n;
    }
  }
}

// The mean of a window is the share of a tone's magnitude that it passes:
// 1 without a window, half under Bartlett and Hanning, 0.54 under Hamming and
// 0.42 under Blackman.
TEST_F(TablesTest, EachWindowPassesItsShareOfATone) {
  const double gain[kWindowCount] = {1, 0.5, 0.5, 0.54, 0.42};
  for (int w = 0; w < kWindowCount; ++w) {
    double sum = 0;
    for (const double coefficient : a.Fenetres()[w]) {
      sum += coefficient;
    }
    EXPECT_NEAR(sum / kBlockSize, gain[w], 1e-12) << w;
  }
}

// A periodic cosine-sum window spreads a tone on a bin into as many
// neighbours on each side as it has cosines, and into no other bin; a window
// of period 1023 would spread it into all of them.
TEST_F(TablesTest, ACosineOnABinSpreadsOnlyIntoTheNeighboursOfItsWindow) {
  const SampleBlock cosine = RepeatedBlock({192, 128, 64, 128});  // 64 × cos(2π·256n/1024)
  struct Spread {
    int window;
    std::vector<double> shares;  // of 32768 on bins 256, 256 ± 1, 256 ± 2
  };
  const Spread spreads[] = {{3, {0.54, 0.23}}, {4, {0.42, 0.25, 0.04}}};
  for (const auto& [window, shares] : spreads) {
    SCOPED_TRACE(window);
    const PitchResults& results = analyser.Analyse(cosine, window);
    std::array<double, kBlockSize> expected{};
    for (std::size_t d = 0; d < shares.size(); ++d) {
      for (const int centre : {256, 768}) {
        expected[centre + d] = expected[centre - d] = 32768 * shares[d];
      }
    }
    for (int m = 0; m < kBlockSize; ++m) {
      ASSERT_NEAR(results.Spectre[m], expected[m], 1e-9) << "bin " << m;
    }
  }
}

TEST(PitchAnalysisState, ReadsAsZeroBeforeTheFirstBlock) {
  Analyser analyser;
  const PitchResults& a = analyser.analysis->Results();
  EXPECT_EQ(a.NbRaies, 0);
  EXPECT_FALSE(a.SignalExploitable);
  EXPECT_EQ(a.CentsPrecis, 0);
  EXPECT_EQ(a.SpectreMax, 0.0);
  for (double magnitude : a.Spectre) {
    EXPECT_EQ(magnitude, 0.0);
  }
  EXPECT_EQ(a.A4, 440.0);
}

}  // namespace
}  // namespace tonvelle::test
