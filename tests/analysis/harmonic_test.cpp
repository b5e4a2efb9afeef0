// The harmonic mode: the fundamental of the series where the lowest line is
// one of its harmonics, to the cent from A0 up, on quiet blocks, and never a
// pitch for noise or silence.
#include "analysis/cents_scale.h"
#include "blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tonvelle::test {
namespace {

const PitchResults& Harmonic(Analyser& analyser, const SampleBlock& block, double a4 = kStandardA4) {
  return analyser.analysis->AnalyserBloc(block, kDefaultWindowFunction, a4, PitchMode::Harmonic);
}

// 8-bit samples of a harmonic series whose loudest sample peaks `peak` steps
// from silence: harmonic h + 1 has amplitude amplitudes[h].
SampleBlock SeriesBlock(double fundamental, const std::vector<double>& amplitudes, double peak, double phase) {
  std::array<double, kBlockSize> sound{};
  double loudest = 0;
  for (int n = 0; n < kBlockSize; ++n) {
    for (std::size_t h = 0; h < amplitudes.size(); ++h) {
      const double partial = static_cast<double>(h + 1);
      sound[n] +=
          amplitudes[h] * std::sin(2 * std::numbers::pi * partial * fundamental * n / kSampleRate + partial * phase);
    }
    loudest = std::max(loudest, std::abs(sound[n]));
  }
  SampleBlock block{};
  for (int n = 0; n < kBlockSize; ++n) {
    block[n] = static_cast<std::uint8_t>(std::lround(128 + sound[n] * peak / loudest));
  }
  return block;
}

struct SeriesCase {
  const char* what;
  double fundamental;
  std::vector<double> amplitudes;
  double peak;    // steps from silence: 100 is about -2 dBFS, 0.72 is -45 dBFS
  int tolerance;  // cents, in the harmonic mode; at -45 dBFS the 8-bit steps
                  // leave a few cents of error, as they leave a few steps
};

// Each case is one the lowest line misreads: an octave or a twelfth too high,
// cents off, or no pitch at all; the harmonic mode reads each within its
// tolerance.
TEST(FindFundamental, ReadsTheFundamentalWhereTheLowestLineMisleads) {
  const SeriesCase cases[] = {
      {"E2 without its fundamental", 82.41, {0, 1, 0.8, 0.6, 0.4, 0.3}, 100, 1},
      {"G3 with a strong second harmonic", 196, {0.15, 1, 0.4, 0.2}, 100, 1},
      {"A2 with a strong third harmonic", 110, {0.15, 0.3, 1, 0.3, 0.2}, 100, 1},
      {"E1, a bass's open string, as a sine", 41.2, {1}, 100, 1},
      {"A0 with a weak fundamental", 27.5, {0.05, 0.2, 0.5, 1, 0.8, 0.6, 0.5, 0.4}, 100, 2},
      {"E2 at -45 dBFS", 82.41, {0.3, 1, 0.6, 0.4, 0.3}, 0.72, 12},
      {"A2 with a strong third harmonic at -45 dBFS", 110, {0.15, 0.3, 1, 0.3, 0.2}, 0.72, 12},
  };
  Analyser lowest;
  Analyser harmonic;
  for (const SeriesCase& series : cases) {
    int misread = 0;
    for (int detune = -20; detune <= 20; detune += 8) {
      const double fundamental = series.fundamental * std::exp2(detune / 1200.0);
      const double truth = CentsOfFrequency(fundamental);
      const SampleBlock block = SeriesBlock(fundamental, series.amplitudes, series.peak, 0.3 * (detune + 20));
      SCOPED_TRACE(testing::Message() << series.what << ", " << detune << " c");
      const PitchResults& read = Harmonic(harmonic, block);
      ASSERT_TRUE(read.SignalExploitable);
      EXPECT_LE(std::abs(read.CentsPrecis - truth), series.tolerance);
      const PitchResults& design = lowest.Analyse(block, kDefaultWindowFunction);
      misread += !design.SignalExploitable || std::abs(design.CentsPrecis - truth) > 1.5;
    }
    EXPECT_GT(misread, 0) << series.what << " is no case for the harmonic mode";
  }
}

// A pure tone from A0 to 3.5 kHz reads within a cent, in every phase, on the
// standard scale and on a calibrated one.
TEST(FindFundamental, PureTonesFromA0To3500HzReadWithinOneCent) {
  Analyser analyser;
  for (double a4 : {kStandardA4, 415.0}) {
    for (double frequency = 27.5; frequency <= 3500; frequency *= std::exp2(17.3 / 1200)) {
      for (double phase : {0.0, 2.1}) {
        const SampleBlock block = SinesBlock({{frequency, 100, phase}});
        const PitchResults& read = Harmonic(analyser, block, a4);
        SCOPED_TRACE(testing::Message() << frequency << " Hz, phase " << phase << ", A4 " << a4);
        ASSERT_TRUE(read.SignalExploitable);
        EXPECT_LE(std::abs(read.CentsPrecis - CentsOfFrequency(frequency, a4)), 1.0);
        EXPECT_EQ(read.A4, a4);
      }
    }
  }
}

TEST(FindFundamental, NoiseAndSilenceAreNeverPitched) {
  Analyser analyser;
  std::vector<SampleBlock> blocks = {ConstantBlock(128), ConstantBlock(0), ConstantBlock(255),
                                     RepeatedBlock({128, 129}), RepeatedBlock({128, 128, 128, 129})};
  for (unsigned seed = 0; seed < 40; ++seed) {
    for (double deviation : {0.6, 3.0, 30.0, 90.0}) {
      blocks.push_back(NoiseBlock(deviation, seed));
    }
    // Noise that rumbles: each sample mostly the one before.
    std::mt19937 generator(seed);
    std::normal_distribution<double> step(0, 3);
    double level = 0;
    SampleBlock rumble{};
    for (auto& sample : rumble) {
      level = 0.98 * level + step(generator);
      sample = static_cast<std::uint8_t>(std::clamp(std::lround(128 + level), 0L, 255L));
    }
    blocks.push_back(rumble);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_FALSE(Harmonic(analyser, blocks[i]).SignalExploitable) << "block " << i;
  }
}

TEST(FindFundamental, AnUnpitchedBlockKeepsThePitchAndProbesOfTheLastPitchedOne) {
  Analyser analyser;
  const PitchResults& read = Harmonic(analyser, SinesBlock({{220, 60}}), 442);
  ASSERT_TRUE(read.SignalExploitable);
  const std::int32_t cents = read.CentsPrecis;
  const auto probes = read.AmplitudesSondes;
  Harmonic(analyser, NoiseBlock(30, 7));
  EXPECT_FALSE(read.SignalExploitable);
  EXPECT_EQ(read.CentsPrecis, cents);
  EXPECT_EQ(read.AmplitudesSondes, probes);
  EXPECT_EQ(read.A4, 442);
}

}  // namespace
}  // namespace tonvelle::test
