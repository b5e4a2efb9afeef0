// The intonation chart, drawn by its module, which is loaded on the way.
#pragma once

#include "tools/block_report.h"
#include "tools/options.h"

#include <string>
#include <vector>

namespace tonvelle {

// As DrawIntonationChart; false, with the reason, also when the chart's module
// cannot be loaded. The module is looked for beside the program (a build
// tree), then where the package installs it, relative to the program.
bool DrawChartThroughModule(const std::vector<BlockResult>& blocks, const std::string& file,
                            const AnalyseOptions& options, std::string& reason);

}  // namespace tonvelle
