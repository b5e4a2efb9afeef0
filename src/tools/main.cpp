// tonvelle-analyse: the tuner's analysis of a recording or of the live input,
// block after block, as text, CSV or JSON on standard output.
#include "platform/recording.h"
#include "tools/commands.h"
#include "tools/options.h"

#include <cstdio>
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
  try {
    return AnalyseRecording(options);
  } catch (const RecordingError& error) {
    std::fflush(stdout);
    std::cerr << "tonvelle-analyse: " << error.what() << "\n";
    return 1;
  }
}
