// The live input and the list of sound sources as a module of their own, which
// tonvelle-analyse loads only for --live and --list-devices: every other run
// starts without the sound server's client and all that it loads.
#include "tools/commands.h"
#include "tools/modules.h"

#include <type_traits>

extern "C" int TonvelleAnalyseLive(const tonvelle::AnalyseOptions& options, int stopDescriptor) {
  return tonvelle::AnalyseLive(options, stopDescriptor);
}

extern "C" int TonvelleListDevices(int stopDescriptor) { return tonvelle::ListDevices(stopDescriptor); }

static_assert(std::is_same_v<decltype(&TonvelleAnalyseLive), tonvelle::AnalyseLiveEntry>);
static_assert(std::is_same_v<decltype(&TonvelleListDevices), tonvelle::ListDevicesEntry>);
