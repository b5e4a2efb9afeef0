// The intonation chart as a module of its own, which tonvelle-analyse loads
// only for a run that draws a chart: every other run starts without Qt.
#include "tools/intonation_chart.h"
#include "tools/modules.h"

#include <type_traits>

extern "C" bool TonvelleDrawIntonationChart(const std::vector<tonvelle::BlockResult>& blocks, const std::string& file,
                                            const tonvelle::AnalyseOptions& options, std::string& reason) {
  return tonvelle::DrawIntonationChart(blocks, file, options, reason);
}

static_assert(std::is_same_v<decltype(&TonvelleDrawIntonationChart), tonvelle::DrawChartEntry>);
