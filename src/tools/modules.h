// What the program and its modules agree on: each module's file and the
// functions it offers, with their types.
#pragma once

#include "tools/block_report.h"
#include "tools/options.h"

#include <string>
#include <vector>

namespace tonvelle {

constexpr const char* kChartModule = "tonvelle-chart.so";
constexpr const char* kDrawChartEntry = "TonvelleDrawIntonationChart";
using DrawChartEntry = bool (*)(const std::vector<BlockResult>& blocks, const std::string& file,
                                const AnalyseOptions& options, std::string& reason);

constexpr const char* kLiveModule = "tonvelle-live.so";
constexpr const char* kAnalyseLiveEntry = "TonvelleAnalyseLive";
using AnalyseLiveEntry = int (*)(const AnalyseOptions& options, int stopDescriptor);
constexpr const char* kListDevicesEntry = "TonvelleListDevices";
using ListDevicesEntry = int (*)(int stopDescriptor);

}  // namespace tonvelle
