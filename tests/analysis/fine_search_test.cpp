// The fine pitch search against its direct form, kept here as the reference: a
// cosine and a sine evaluated for every sample of every probe. On a large corpus
// of blocks, under all five windows, both must choose the same CentsPrecis.
#include "blocks.h"
#include "direct_fine_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <vector>

namespace tonvelle::test {
namespace {

// Samples of a longer sound, cut into blocks as the capture would cut it.
std::vector<SampleBlock> Blocks(const std::vector<double>& sound) {
  std::vector<SampleBlock> blocks;
  for (std::size_t start = 0; start + kBlockSize <= sound.size(); start += kBlockSize) {
    SampleBlock block{};
    for (int n = 0; n < kBlockSize; ++n) {
      block[n] = static_cast<std::uint8_t>(std::clamp(std::lround(128 + sound[start + n]), 0L, 255L));
    }
    blocks.push_back(block);
  }
  return blocks;
}

// A plucked string (Karplus-Strong): a burst of noise in a delay line that
// averages itself away, as a guitar's note rings and fades.
std::vector<double> PluckedString(double frequency, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> burst(-100, 100);
  std::vector<double> line(static_cast<std::size_t>(std::lround(kSampleRate / frequency)));
  for (double& x : line) {
    x = burst(generator);
  }
  std::vector<double> sound(6 * kBlockSize);
  for (std::size_t n = 0; n < sound.size(); ++n) {
    const std::size_t i = n % line.size();
    sound[n] = line[i];
    line[i] = 0.498 * (line[i] + line[(i + 1) % line.size()]);
  }
  return sound;
}

// A bowed note: harmonics with a vibrato of `depth` cents at 5.5 Hz.
std::vector<double> BowedNote(double frequency, double depth) {
  std::vector<double> sound(6 * kBlockSize);
  double phase = 0;
  for (std::size_t n = 0; n < sound.size(); ++n) {
    const double f = frequency * std::exp2(depth / 1200 * std::sin(2 * std::numbers::pi * 5.5 * n / kSampleRate));
    phase += 2 * std::numbers::pi * f / kSampleRate;
    sound[n] = 50 * std::sin(phase) + 25 * std::sin(2 * phase) + 12 * std::sin(3 * phase + 1);
  }
  return sound;
}

std::vector<SampleBlock> Corpus() {
  std::vector<SampleBlock> corpus;
  // Tones across the whole range, every 7 cents, of varied amplitude and phase.
  for (int k = 0; 20 * std::exp2(k * 7 / 1200.0) < 3990; ++k) {
    const double frequency = 20 * std::exp2(k * 7 / 1200.0);
    corpus.push_back(SinesBlock({{frequency, 20.0 + (k * 37) % 100, k * 0.7}}));
  }
  // Tones half-way between two probes, where the two come closest.
  for (std::int32_t cents = 6000; cents < 16600; cents += 53) {
    corpus.push_back(SinesBlock({{ProbeFrequency(cents) * std::exp2(0.5 / 1200), 80, cents * 0.1}}));
  }
  // Harmonic sounds.
  for (int k = 0; k < 120; ++k) {
    const double f = 55 * std::exp2(k / 24.0);
    corpus.push_back(SinesBlock({{f, 40}, {2 * f, 30, 1}, {3 * f, 20, 2}, {4 * f, 10, 0.5}}));
  }
  // Noise, from faint to loud.
  for (unsigned seed = 0; seed < 60; ++seed) {
    corpus.push_back(NoiseBlock(1 + seed, seed));
  }
  // Steps: silence, then a tone from mid-block; a tone that jumps a semitone.
  for (int k = 0; k < 60; ++k) {
    const double f = 80 * std::exp2(k / 12.0 * 0.9);
    SampleBlock onset = SinesBlock({{f, 90}});
    std::fill(onset.begin(), onset.begin() + 200 + 10 * k, std::uint8_t{128});
    corpus.push_back(onset);
    SampleBlock jump = SinesBlock({{f, 70}});
    const SampleBlock above = SinesBlock({{f * std::exp2(1 / 12.0), 70}});
    std::copy(above.begin() + 512, above.end(), jump.begin() + 512);
    corpus.push_back(jump);
  }
  // Sweeps within a block.
  for (int k = 0; k < 60; ++k) {
    const double from = 60 * std::exp2(k / 10.0);
    const double to = from * 1.06;
    std::vector<double> sweep(kBlockSize);
    for (int n = 0; n < kBlockSize; ++n) {
      const double t = static_cast<double>(n) / kSampleRate;
      sweep[n] = 90 * std::sin(2 * std::numbers::pi * (from * t + (to - from) * t * t / (2 * 0.128)));
    }
    const auto block = Blocks(sweep);
    corpus.insert(corpus.end(), block.begin(), block.end());
  }
  // Instrument-like sounds, block after block, as they ring and fade.
  for (int k = 0; k < 12; ++k) {
    for (const auto& sound : {PluckedString(82.41 * std::exp2(k / 4.0), k), BowedNote(196 * std::exp2(k / 6.0), 15)}) {
      const auto blocks = Blocks(sound);
      corpus.insert(corpus.end(), blocks.begin(), blocks.end());
    }
  }
  return corpus;
}

TEST(FineSearch, ChoosesTheSameCentsPrecisAsTheDirectFormOnEveryBlockUnderEveryWindow) {
  Analyser analyser;
  const std::vector<SampleBlock> corpus = Corpus();
  int usable = 0;
  double closestGap = INFINITY;
  for (std::size_t b = 0; b < corpus.size(); ++b) {
    for (int window = 0; window < kWindowCount; ++window) {
      const PitchResults& a = analyser.Analyse(corpus[b], window);
      if (!a.SignalExploitable) {
        continue;
      }
      ++usable;
      const DirectSearch direct = SearchDirectly(*analyser.analysis);
      ASSERT_EQ(a.CentsPrecis, direct.CentsPrecis) << "block " << b << ", window " << window;
      closestGap = std::min(closestGap, direct.closestGap);
    }
  }
  EXPECT_GT(usable, 4000) << "the corpus should be mostly usable blocks";
  std::cout << corpus.size() << " blocks, " << usable << " usable analyses; the two strongest probes came within "
            << closestGap << " of each other at the closest\n";
}

// A single click in the windowed block has the same magnitude at every probe,
// up to the last bits of its cosine and sine: only rounding tells the probes
// apart, so the resonators alone would choose by their own rounding. Every probe is
// then a contender, and the direct form decides, as it decides on its own.
TEST(FineSearch, WhenEveryProbeIsWithinRoundingOfTheOthersTheDirectFormDecides) {
  Analyser analyser;
  PitchAnalysis& a = *analyser.analysis;
  for (const double position : {14.1, 56.32, 130.7, 400.05}) {
    // Early in the block and late, where the resonators have run the longest.
    for (const int click : {0, 1, 2, 31, 63, 64, 200, 511, 512, 800, 1000, 1021, 1022, 1023}) {
      std::array<double, kBlockSize> signalFenetre{};
      signalFenetre[click] = 97.5;
      const std::int32_t cents = a.SearchCents(signalFenetre, position, kStandardA4);
      ASSERT_EQ(cents, SearchDirectly(a).CentsPrecis) << "click at " << click << ", line at " << position;
    }
  }
}

}  // namespace
}  // namespace tonvelle::test
