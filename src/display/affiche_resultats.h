// The results of one block: the spectrum with its lines in red and the line list
// or the unusable-signal text; for a usable block, the note ruler and the three
// frequency readouts, which an unusable block leaves as they were.
#pragma once

#include "analysis/pitch_analysis.h"
#include "display/views.h"

namespace tonvelle {

void AfficheResultats(const DisplayViews& views, const PitchResults& results);

}  // namespace tonvelle
