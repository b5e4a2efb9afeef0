// How far a block is from repeating itself after each lag, for lags up to the
// period of the lowest note the tuner reads. A periodic block dips near 0 at
// its period and at every multiple of it; noise stays near 1 at every lag.
#pragma once

#include "analysis/pitch_analysis.h"

#include <array>

namespace tonvelle {

// 330 samples: 24.2 Hz, below A0 even on a scale whose A4 is 400 Hz (25 Hz).
constexpr int kLongestPeriod = 330;
// Each lag compares the first samples with as many samples that many later.
constexpr int kComparedSamples = kBlockSize - kLongestPeriod;
// A lag between whole samples reads the later samples through an interpolator
// of this many taps, so it reaches at most kLongestPeriod − kInterpolatorTaps / 2.
constexpr int kInterpolatorTaps = 8;
constexpr double kLongestFractionalPeriod = kLongestPeriod - kInterpolatorTaps / 2;

// The difference function d(τ) = Σ (x[n] − x[n+τ])² over kComparedSamples
// samples, divided by its mean over the lags 1..τ: d'(τ) = d(τ) / mean.
// Dividing by the running mean keeps the short lags, where a block always
// looks like itself, from passing for periods. d'(0) = 1, and d'(τ) = 1 while
// the block has not changed at all up to lag τ.
struct Differences {
  std::array<double, kLongestPeriod + 1> normalised{};
  std::array<double, kLongestPeriod + 1> runningMean{};
};

void NormalisedDifferences(const SampleBlock& echantillons, Differences& differences);

// d' at a lag between whole samples, 8 ≤ lag ≤ kLongestFractionalPeriod: the
// later samples are interpolated by a Lanczos kernel, and d is divided by the
// running mean at the whole lag below. Where a period is a few samples long,
// the whole lags around it miss the bottom of its dip by a large part of it.
double NormalisedDifferenceAt(const SampleBlock& echantillons, const Differences& differences, double lag);

}  // namespace tonvelle
