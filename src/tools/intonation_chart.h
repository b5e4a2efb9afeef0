// The intonation chart of a recording, as a player looks at it after practice:
// time across, the deviation from the nearest note up and down (±50 cents, a
// band at ±5), a point per usable block coloured by how far it is off, the
// note's name each time it changes, gaps where no pitch was found, and a
// legend with the file, the calibration and the median deviation of each note.
#pragma once

#include "tools/block_report.h"
#include "tools/options.h"

#include <string>
#include <vector>

namespace tonvelle {

// Draws the chart of `blocks` into options.chart, an SVG or PNG file by its
// name; false, with the reason, when it cannot be written.
bool DrawIntonationChart(const std::vector<BlockResult>& blocks, const std::string& file, const AnalyseOptions& options,
                         std::string& reason);

}  // namespace tonvelle
