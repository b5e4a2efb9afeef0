// No block of 1024 bytes, under any window, may give a NaN, an infinity, a line
// further than half a bin from its peak, or a pitch off the cents scale's range.
#include "blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tonvelle::test {
namespace {

std::vector<SampleBlock> AwkwardBlocks() {
  std::vector<SampleBlock> blocks = {
      ConstantBlock(0),   ConstantBlock(127), ConstantBlock(128), ConstantBlock(255),
      RepeatedBlock({0, 255}), RepeatedBlock({255, 0}), RepeatedBlock({255, 1}),
      RepeatedBlock({128, 255}), RepeatedBlock({0, 0, 255, 255}), RepeatedBlock({255, 128, 1, 128}),
      SinesBlock({{3990, 127}}), SinesBlock({{3999, 127}}), SinesBlock({{4, 127}}), SinesBlock({{1, 127}}),
  };
  // A single click in silence, at the start, the middle and the end.
  for (int position : {0, 511, 1023}) {
    SampleBlock click = ConstantBlock(128);
    click[position] = 255;
    blocks.push_back(click);
  }
  // Tones across the whole range, loud and clipped.
  for (double frequency = 5; frequency < 4000; frequency *= 1.07) {
    blocks.push_back(SinesBlock({{frequency, 160}}));
  }
  std::mt19937 generator(2026);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 300; ++i) {
    SampleBlock random;
    for (auto& sample : random) {
      sample = static_cast<std::uint8_t>(byte(generator));
    }
    blocks.push_back(random);
  }
  for (unsigned seed = 0; seed < 100; ++seed) {
    blocks.push_back(NoiseBlock(1 + seed % 40, seed));
  }
  return blocks;
}

TEST(AnalyserBloc, EveryResultIsFiniteAndInRangeInBothPitchModes) {
  Analyser analyser;
  for (const SampleBlock& block : AwkwardBlocks()) {
    for (int w = 0; w < 2 * kWindowCount; ++w) {
      const PitchMode mode = w < kWindowCount ? PitchMode::Lowest : PitchMode::Harmonic;
      const PitchResults& a = analyser.analysis->AnalyserBloc(block, w % kWindowCount, kStandardA4, mode);
      ASSERT_TRUE(std::isfinite(a.SpectreMax));
      for (double magnitude : a.Spectre) {
        ASSERT_TRUE(std::isfinite(magnitude));
      }
      if (!a.SignalExploitable) {
        continue;
      }
      for (int h = 1; h <= a.NbRaies; ++h) {
        ASSERT_TRUE(std::isfinite(a.PosRaies[h]));
        ASSERT_GE(a.Raies[h], 1);
        ASSERT_LE(a.Raies[h], 511);
        ASSERT_LE(std::abs(a.PosRaies[h] - a.Raies[h]), 0.5) << "line " << h << " window " << w;
      }
      ASSERT_GE(a.CentsPrecis, 4711);
      ASSERT_LE(a.CentsPrecis, 16731);
    }
  }
}

}  // namespace
}  // namespace tonvelle::test
