// The parts of tonvelle-analyse that only some runs need, each a module of its
// own loaded on the way: the intonation chart (Qt), the live input (the sound
// server's client), and the codecs (libsndfile, libsoxr) of the sound files
// that need them.
#pragma once

#include "recordings/sound_codecs.h"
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

// The codecs, each loaded the first time a file needs it; a file that needs a
// codec whose module cannot be loaded is unreadable, and says why.
const SoundCodecs& CodecsThroughModules();

}  // namespace tonvelle
