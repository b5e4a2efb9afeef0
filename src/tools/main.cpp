// tonvelle-analyse: the tuner's analysis of recordings or of the live input,
// block after block, as text, CSV or JSON on standard output, or as a chart.
#include "tools/commands.h"
#include "tools/options.h"

#include <iostream>

int main(int argc, char** argv) {
  using namespace tonvelle;
  AnalyseOptions options;
  try {
    options = ParseAnalyseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "tonvelle-analyse: " << error.what() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << kAnalyseUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "tonvelle-analyse " TONVELLE_VERSION "\n";
    return 0;
  }
  if (options.listDevices) {
    return ListDevices();
  }
  if (options.live) {
    return AnalyseLive(options);
  }
  return AnalyseRecordings(options);
}
