// What tonvelle-analyse does: analyse a recording, analyse the live input, list the inputs.
#pragma once

#include "tools/options.h"

namespace tonvelle {

// Analyses the recordings of `options`, or draws the chart of one; returns the exit status.
int AnalyseRecordings(const AnalyseOptions& options);

// Analyses the live input until a stop signal (`stopDescriptor` readable), or
// until `options.blocks` blocks; returns the exit status.
int AnalyseLive(const AnalyseOptions& options, int stopDescriptor);

// Prints the sound sources, cut short by a stop signal; returns the exit status.
int ListDevices(int stopDescriptor);

}  // namespace tonvelle
