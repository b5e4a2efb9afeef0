// Blocks of samples for the tests, generated rather than stored.
#pragma once

#include "analysis/pitch_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <random>

namespace tonvelle::test {

struct Tone {
  double frequency;
  double amplitude;
  double phase = 0;
};

// 8-bit samples of `offset` plus a sum of sines, each rounded to the nearest integer.
inline SampleBlock SinesBlock(std::initializer_list<Tone> tones, double offset = 128) {
  SampleBlock block{};
  for (int n = 0; n < kBlockSize; ++n) {
    double value = offset;
    for (const Tone& tone : tones) {
      value += tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * n / kSampleRate + tone.phase);
    }
    block[n] = static_cast<std::uint8_t>(std::lround(value));
  }
  return block;
}

inline SampleBlock ConstantBlock(std::uint8_t value) {
  SampleBlock block;
  block.fill(value);
  return block;
}

// A pattern repeated over the whole block.
inline SampleBlock RepeatedBlock(std::initializer_list<std::uint8_t> pattern) {
  SampleBlock block{};
  for (int n = 0; n < kBlockSize; ++n) {
    block[n] = pattern.begin()[n % pattern.size()];
  }
  return block;
}

// Gaussian noise around 128, clamped to the 8-bit range.
inline SampleBlock NoiseBlock(double deviation, unsigned seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<double> noise(128, deviation);
  SampleBlock block{};
  for (auto& sample : block) {
    sample = static_cast<std::uint8_t>(std::clamp(std::lround(noise(generator)), 0L, 255L));
  }
  return block;
}

// An analysis, made once on the heap (its tables and work areas are large).
struct Analyser {
  std::unique_ptr<PitchAnalysis> analysis = std::make_unique<PitchAnalysis>();

  const PitchResults& Analyse(const SampleBlock& block, int window) { return analysis->AnalyserBloc(block, window); }
};

}  // namespace tonvelle::test
