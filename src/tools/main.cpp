// tonvelle-analyse: the tuner's analysis of recordings or of the live input,
// block after block, as text, CSV or JSON on standard output, or as a chart.
#include "base/print_text.h"
#include "base/stop_signals.h"
#include "tools/commands.h"
#include "tools/module_loader.h"
#include "tools/options.h"

#include <iostream>

int main(int argc, char** argv) {
  using namespace tonvelle;
  // Taken first thing, for the live analysis and the listing, which end cleanly
  // on them; the other runs give them back and end on them as any filter does.
  stop_signals::Catch();
  AnalyseOptions options;
  try {
    options = ParseAnalyseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "tonvelle-analyse: " << error.what() << "\n";
    return 2;
  }
  if (options.help) {
    return PrintText("tonvelle-analyse", kAnalyseUsage);
  }
  if (options.version) {
    return PrintText("tonvelle-analyse", "tonvelle-analyse " TONVELLE_VERSION "\n");
  }
  if (options.listDevices) {
    return ListDevicesThroughModule(stop_signals::Descriptor());
  }
  if (options.live) {
    return AnalyseLiveThroughModule(options, stop_signals::Descriptor());
  }
  stop_signals::Release();
  return AnalyseRecordings(options);
}
