// The probes of the fine pitch search, which both pitch modes share: the
// magnitude of a weighted block's correlation with 21 frequencies one cent
// apart, the strongest of which is the block's pitch to the cent.
#pragma once

#include "analysis/pitch_analysis.h"

#include <array>

namespace tonvelle {

// The 21 magnitudes of `signal` at `angularFrequencies` (in radians a second)
// into `amplitudes`: by resonators, and by the direct form for those within
// rounding of the strongest, so that the strongest is the one the direct form
// alone would find.
void Probe(const std::array<double, kBlockSize>& signal, const std::array<double, kProbes>& angularFrequencies,
           std::array<double, kProbes>& amplitudes);

}  // namespace tonvelle
