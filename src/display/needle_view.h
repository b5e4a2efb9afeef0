// The needle view: a second picture of the same analysis, drawn on a box the
// size of the window: the note in large type, the deviation in cents as a
// number and as a needle on a scale of -50..+50 cents with its in-tune zone,
// the frequency and the A4 in use. A held reading is drawn in grey.
#pragma once

#include "display/needle_reading.h"
#include "display/views.h"

namespace tonvelle {

void DrawNeedleView(const DrawingBox& box, const NeedleReading& reading, Rgb background);

}  // namespace tonvelle
