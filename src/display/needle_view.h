// The needle view: a second picture of the same analysis, drawn on a box the
// size of the window: the note in large type, the deviation in cents as a
// number and as a needle on a scale of -50..+50 cents with its in-tune zone,
// the frequency and the A4 in use, and under them the input level. A held
// reading is drawn in grey; the level is always the last block's.
#pragma once

#include "analysis/peak_level.h"
#include "display/needle_reading.h"
#include "display/views.h"

namespace tonvelle {

// The input level as its bar shows it, in pixels of the bar's 600 (10 a dB
// from -60 to 0 dBFS): how far it is filled, and where the level below which
// a block is too quiet is marked. Filled to the mark or beyond, it is green.
struct LevelBar {
  int filled = 0;
  int mark = 300;  // kQuietLevel
  bool operator==(const LevelBar&) const = default;
};

// The bar of a block whose peak is at `peak` dBFS (-inf for silence), too
// quiet below `quiet` dBFS.
LevelBar LevelBarOf(double peak, double quiet = kQuietLevel);

void DrawNeedleView(const DrawingBox& box, const NeedleReading& reading, Rgb background, const LevelBar& level = {});

// The level bar alone, in place: what a new block changes of a held reading.
void DrawLevelBar(const DrawingBox& box, const LevelBar& level, Rgb background);

}  // namespace tonvelle
