// The waveform view: the raw block as a white trace on black, one pixel column
// per sample and one pixel row per step of the 8-bit value, over a blue line.
#pragma once

#include "analysis/pitch_analysis.h"
#include "display/views.h"

namespace tonvelle {

void AfficheSignal(const DisplayViews& views, const SampleBlock& Echantillons);

}  // namespace tonvelle
