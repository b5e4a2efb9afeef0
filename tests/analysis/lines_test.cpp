// Spectral lines, the verdict on the signal and the interpolated line positions.
#include "blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonvelle::test {
namespace {

// Hand-made spectra for the walk: SpectreMax 100, so a bin of 100 is loud, 5 is
// noisy and 0 is quiet.
constexpr double kLoud = 100;
constexpr double kNoisy = 5;


// Each test fills spectre by hand, walks it and reads the outcome through `a`, a reference to the
// analysis's results that sees every walk. `a` is declared after `analyser`, so it is bound once
// the analyser exists; reordering these members would break that.
class WalkTest : public ::testing::Test {
protected:
  Analyser analyser;
  std::array<double, kBlockSize> spectre{};
  const PitchResults& a = analyser.analysis->Results();

  // Sets bins first..first+count-1 to value.
  void Set(int first, int count, double value) {
    for (int k = first; k < first + count; ++k) {
      spectre[k] = value;
    }
  }
  // The largest bin is passed separately. Tests whose spectrum has a bin above 100 pass that
  // larger value, so the maximum and the spectrum agree.
  void Walk(double spectreMax = kLoud) { analyser.analysis->ChercherRaies(spectre, spectreMax); }
};

// Single loud bins at 2, 4, …, 40, each with a zero bin between, make one line apiece. Twenty
// lines still pass; a twenty-first makes the block unusable.
TEST_F(WalkTest, TwentyLinesCanBeUsableButNotTwentyOne) {
  for (int count : {20, 21}) {
    spectre.fill(0);
    for (int line = 0; line < count; ++line) {
      Set(2 + 2 * line, 1, kLoud);
    }
    Walk();
    EXPECT_EQ(a.NbRaies, count);
    EXPECT_EQ(a.SignalExploitable, count == 20) << count;
  }
}

TEST_F(WalkTest, AtMost102LoudBinsInLines) {
  // One unbroken run from bin 10 is always a single line, whatever its width. At 102 loud bins the
  // block is usable; at 103 it is not.
  for (int width : {102, 103}) {
    spectre.fill(0);
    Set(10, width, kLoud);
    Walk();
    EXPECT_EQ(a.NbRaies, 1);
    EXPECT_EQ(a.SignalExploitable, width == 102) << width;
  }
}

TEST_F(WalkTest, NoisyBinsUpToHalfOfTheBinsOutsideLines) {
  // One line of two bins leaves 510 bins, of which 255 may be noisy.
  for (int noisy : {255, 256}) {
    spectre.fill(0);
    Set(10, 2, kLoud);
    // The noisy bins start at 100, well clear of the line at bins 10 and 11, so all of them count
    // as outside lines.
    Set(100, noisy, kNoisy);
    Walk();
    EXPECT_EQ(a.SignalExploitable, noisy == 255) << noisy;
  }
}

TEST_F(WalkTest, ALoudRunAtBinZeroIsNoLineAndIsNotCounted) {
  // 102 loud bins from bin 0 are skipped; counted, they would make 103 with the line.
  spectre.fill(0);
  Set(0, 102, kLoud);
  Set(200, 1, kLoud);
  Walk();
  ASSERT_EQ(a.NbRaies, 1);
  // Lines are numbered from 1, so Raies[1] is the first line found above the skipped run.
  EXPECT_EQ(a.Raies[1], 200);
  EXPECT_TRUE(a.SignalExploitable);
}

// Bins 41 and 42 tie at the greatest value, and the line is placed at the lower one. Its
// neighbours are then a = 50 and c = 80, giving 30 / 60 = 0.5, so the position is 41.5.
TEST_F(WalkTest, EqualGreatestMagnitudesGiveTheLowerBin) {
  spectre.fill(0);
  spectre[40] = 50;
  spectre[41] = 80;
  spectre[42] = 80;
  spectre[43] = 50;
  Walk(80);
  ASSERT_EQ(a.NbRaies, 1);
  EXPECT_EQ(a.Raies[1], 41);
  // (c - a) / (4b - 2c - 2a) with a = 50, b = c = 80.
  EXPECT_DOUBLE_EQ(a.PosRaies[1], 41 + 30.0 / 60);
}

// Here a = 60, b = 100, c = 40, so the offset is -20 / 200 = -0.1 and the line sits at 510.9.
TEST_F(WalkTest, ALineStillOpenAtBin511CountsAndUsesBin512) {
  spectre.fill(0);
  spectre[510] = 60;
  spectre[511] = 100;
  spectre[512] = 40;
  Walk();
  ASSERT_EQ(a.NbRaies, 1);
  EXPECT_EQ(a.Raies[1], 511);
  EXPECT_DOUBLE_EQ(a.PosRaies[1], 511 + (40.0 - 60) / (400 - 80 - 120));
}

TEST_F(WalkTest, ALineAt511WithAGreaterNyquistBinStaysWithinHalfABin) {
  // Bin 512 above the peak: the parabola's vertex lies beyond 511.5 (first two
  // rows) or it has none (zero and negative denominators).
  for (double nyquist : {101.0, 150.0, 200.0, 500.0}) {
    spectre.fill(0);
    spectre[511] = 100;
    spectre[512] = nyquist;
    Walk(std::max(100.0, nyquist));
    ASSERT_TRUE(a.SignalExploitable) << nyquist;
    // Whether the vertex lies beyond 511.5 or there is none, the position is held at exactly
    // 511.5.
    EXPECT_EQ(a.PosRaies[1], 511.5) << nyquist;
  }
}

// `window` is the index into the five windows named in the rows: 0 none, 1 Bartlett, 2 Hanning, 3
// Hamming, 4 Blackman. `lines` lists the expected Raies[1..] bins.
struct BlockCase {
  const char* name;
  SampleBlock block;
  int window;
  bool usable;
  std::vector<int> lines;
};

TEST(ChercherRaies, BlocksAndTheirLines) {
  const SampleBlock fourSines = SinesBlock({{110, 25}, {220, 25, 1}, {330, 25, 2}, {440, 25, 3}});
  // Bins are 8000 / 1024 = 7.8125 Hz wide. So 440 Hz is at 56.3, the four sines at 110 Hz steps
  // fall on 14, 28, 42 and 56, the period-4 cosine is at 256, and the period-2 blocks are at 511.
  const BlockCase cases[] = {
      {"silence, none", ConstantBlock(128), 0, false, {}},
      {"silence, Blackman", ConstantBlock(128), 4, false, {}},
      {"constant 150, none", ConstantBlock(150), 0, false, {}},
      {"440 Hz on an offset, none", SinesBlock({{440, 50}}, 168), 0, true, {56}},
      {"440 Hz, Hanning", SinesBlock({{440, 100}}), 2, true, {56}},
      {"2000 Hz cosine, Hanning", RepeatedBlock({192, 128, 64, 128}), 2, true, {256}},
      {"four sines, none", fourSines, 0, true, {14, 28, 42, 56}},
      {"four sines, Bartlett", fourSines, 1, true, {14, 28, 42, 56}},
      {"four sines, Hanning", fourSines, 2, true, {14, 28, 42, 56}},
      {"four sines, Hamming", fourSines, 3, true, {14, 28, 42, 56}},
      {"four sines, Blackman", fourSines, 4, true, {14, 28, 42, 56}},
      {"4000 Hz, Hanning", RepeatedBlock({255, 1}), 2, true, {511}},
      {"alternating 0 and 255, Hanning", RepeatedBlock({0, 255}), 2, true, {511}},
      {"alternating 0 and 255, none", RepeatedBlock({0, 255}), 0, false, {}},
  };
  Analyser analyser;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PitchResults& a = analyser.Analyse(row.block, row.window);
    EXPECT_EQ(a.SignalExploitable, row.usable);
    // Every unusable row expects an empty list, so each of them must also report no lines.
    if (!row.usable && row.lines.empty()) {
      EXPECT_EQ(a.NbRaies, 0);
    }
    if (row.usable) {
      ASSERT_EQ(a.NbRaies, static_cast<int>(row.lines.size()));
      for (int h = 1; h <= a.NbRaies; ++h) {
        EXPECT_EQ(a.Raies[h], row.lines[h - 1]) << "line " << h;
      }
    }
  }
}

TEST(ChercherRaies, A440HzSineUnderHanningIsOneLineOfThreeBins) {
  Analyser analyser;
  const PitchResults& a = analyser.Analyse(SinesBlock({{440, 100}}), 2);
  ASSERT_EQ(a.NbRaies, 1);
  // The line's extent is bounded by 0.2 × SpectreMax: bins 55 to 57 are at or above it, while 54
  // and 58 fall below.
  const double threshold = 0.2 * a.SpectreMax;
  EXPECT_LT(a.Spectre[54], threshold);
  EXPECT_GE(a.Spectre[55], threshold);
  EXPECT_GE(a.Spectre[57], threshold);
  EXPECT_LT(a.Spectre[58], threshold);
  EXPECT_NEAR(a.PosRaies[1], 56.27, 0.01);
  // Converting the position to hertz, 56.27 × 8000 / 1024 comes to about 439.6 Hz.
  EXPECT_NEAR(a.PosRaies[1] * 8000 / 1024, 439.6, 0.05);
}

TEST(ChercherRaies, TheCosineOnBin256IsPlacedOnIt) {
  Analyser analyser;
  const PitchResults& a = analyser.Analyse(RepeatedBlock({192, 128, 64, 128}), 2);
  EXPECT_NEAR(a.PosRaies[1], 256, 1e-12);
}

TEST(ChercherRaies, APure4000HzToneUnderHanningIsPutAt511AndAHalf) {
  // Its bins 511 and 512 make the denominator exactly zero.
  Analyser analyser;
  for (const auto& block : {RepeatedBlock({255, 1}), RepeatedBlock({0, 255})}) {
    const PitchResults& a = analyser.Analyse(block, 2);
    ASSERT_TRUE(a.SignalExploitable);
    EXPECT_EQ(a.PosRaies[1], 511.5);
    // Even this edge position yields a pitch inside the cents range tested elsewhere, 4711 to
    // 16731.
    EXPECT_GE(a.CentsPrecis, 4711);
    EXPECT_LE(a.CentsPrecis, 16731);
  }
}

TEST(ChercherRaies, WhiteNoiseIsNotUsable) {
  Analyser analyser;
  for (unsigned seed = 1; seed <= 5; ++seed) {
    for (int w = 0; w < kWindowCount; ++w) {
      const PitchResults& a = analyser.Analyse(NoiseBlock(30, seed), w);
      // Noise of deviation 30 breaks into more than twenty lines under every window, which exceeds
      // the twenty-line limit.
      EXPECT_GT(a.NbRaies, 20) << seed << " " << w;
      EXPECT_FALSE(a.SignalExploitable) << seed << " " << w;
    }
  }
}

}  // namespace
}  // namespace tonvelle::test
