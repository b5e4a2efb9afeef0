// How loud a block is: its peak level in dBFS, and the level below which a
// block without a usable pitch is said to be too quiet for one.
#pragma once

#include "analysis/pitch_analysis.h"

namespace tonvelle {

// A block without a usable pitch whose peak stays below this level (4 steps of
// the 8-bit scale from silence, or fewer) is reported too quiet; a block that
// has a pitch has it whatever its level.
constexpr double kQuietLevel = -30;

// The peak level in dBFS of a block: 0 for the lowest byte, -inf for silence.
double PeakLevel(const SampleBlock& samples);

}  // namespace tonvelle
