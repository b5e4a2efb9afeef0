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

using Differences = std::array<double, kLongestPeriod + 1>;

// The difference function d(τ) = Σ (x[n] − x[n+τ])² over kComparedSamples
// samples, divided by its mean over the lags 1..τ: d'(τ) = τ·d(τ) / Σ d(j).
// Dividing by the running mean keeps the short lags, where a block always
// looks like itself, from passing for periods. d'(0) = 1, and d'(τ) = 1 while
// the block has not changed at all up to lag τ.
void NormalisedDifferences(const SampleBlock& echantillons, Differences& normalised);

}  // namespace tonvelle
