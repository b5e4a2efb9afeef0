// What the waveform box shows while no sound comes (no server, the source
// missing or suspended, a recording that cannot be played): the box's black
// with one line in white saying so, where the design would show a quiet room.
#pragma once

#include "display/views.h"

namespace tonvelle {

void DrawNoInput(const DrawingBox& Courbe, const QString& line, const QFont& face);

}  // namespace tonvelle
