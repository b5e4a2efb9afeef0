// The tables prepared once: bit reversal, twiddle factors, the five windows.
#include "analysis/pitch_analysis.h"
#include "blocks.h"

#include <gtest/gtest.h>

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

TEST_F(TablesTest, TwiddleFactorsCoverHalfATurn) {
  EXPECT_EQ(a.Cosinus()[0], 1.0);
  EXPECT_EQ(a.Sinus()[0], 0.0);
  EXPECT_EQ(a.Sinus()[256], 1.0);
  EXPECT_NEAR(a.Cosinus()[256], 0.0, 1e-15);
  EXPECT_NEAR(a.Cosinus()[511], -1.0, 1e-4);
}

struct WindowValues {
  int window;
  double first, middle, last;
};

TEST_F(TablesTest, WindowValuesAtTheEndsAndTheMiddle) {
  const WindowValues table[] = {
      {0, 1, 1, 1},
      {1, 0, 1, 0.001953125},
      {2, 0, 1, 9.41e-6},
      {3, 0.08, 1, 0.0800087},
      {4, 0, 1, 3.39e-6},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.window);
    EXPECT_NEAR(a.Fenetres()[row.window][0], row.first, 1e-15);
    EXPECT_NEAR(a.Fenetres()[row.window][512], row.middle, 1e-15);
    EXPECT_NEAR(a.Fenetres()[row.window][1023], row.last, 1e-7);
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
