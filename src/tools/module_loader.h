// The parts of tonvelle-analyse that only some runs need, each a module of its
// own loaded on the way: the intonation chart (Qt) and the live input (the
// sound server's client), so that a run that analyses a recording loads neither.
#pragma once

#include "tools/block_report.h"
#include "tools/options.h"

#include <string>
#include <vector>

namespace tonvelle {

// As DrawIntonationChart; false, with the reason, also when the chart's module
// cannot be loaded.
bool DrawChartThroughModule(const std::vector<BlockResult>& blocks, const std::string& file,
                            const AnalyseOptions& options, std::string& reason);

// As AnalyseLive and ListDevices, with `stopDescriptor` readable once a stop
// signal has come; exit status 1, told on standard error, when the live
// input's module cannot be loaded.
int AnalyseLiveThroughModule(const AnalyseOptions& options, int stopDescriptor);
int ListDevicesThroughModule(int stopDescriptor);

}  // namespace tonvelle
