#include "tools/chart_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace tonvelle {

namespace {

using DrawChart = bool (*)(const std::vector<BlockResult>&, const std::string&, const AnalyseOptions&, std::string&);

constexpr const char* kModuleName = "tonvelle-chart.so";

// Where the module may be: beside the program, then in TONVELLE_CHART_DIRECTORY
// relative to it.
std::vector<std::filesystem::path> ModulePlaces() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
  const std::filesystem::path directory = program.parent_path();
  return {directory / kModuleName, (directory / TONVELLE_CHART_DIRECTORY / kModuleName).lexically_normal()};
}

}  // namespace

bool DrawChartThroughModule(const std::vector<BlockResult>& blocks, const std::string& file,
                            const AnalyseOptions& options, std::string& reason) {
  std::string failure = "the chart's module " + std::string(kModuleName) + " is not installed";
  for (const std::filesystem::path& place : ModulePlaces()) {
    if (!std::filesystem::exists(place)) {
      continue;
    }
    // Loaded for the rest of the run: Qt keeps threads and handlers of its own.
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      failure = "cannot load the chart's module (" + std::string(::dlerror()) + ")";
      break;
    }
    const auto draw = reinterpret_cast<DrawChart>(::dlsym(module, "TonvelleDrawIntonationChart"));
    if (draw == nullptr) {
      failure = "the chart's module " + place.string() + " draws no chart";
      break;
    }
    return draw(blocks, file, options, reason);
  }
  reason = failure;
  return false;
}

}  // namespace tonvelle
