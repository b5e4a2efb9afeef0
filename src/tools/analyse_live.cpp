// tonvelle-analyse --live: the capture thread, the hand-over and the analysis
// cycle run as in the window program, on a plain main loop; the result routine
// prints one line per analysed block.
#include "acquisition/hand_over.h"
#include "acquisition/thread_ecoute.h"
#include "acquisition/thread_trt_son.h"
#include "platform/capture_device.h"
#include "platform/pulse_source.h"
#include "platform/stop_signals.h"
#include "tools/block_report.h"
#include "tools/commands.h"
#include "tools/result_output.h"
#include "tools/stop_watcher.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

namespace tonvelle {

namespace {

// For a named source: whether the server lacks it. A server that cannot be
// asked is no answer: the capture device says so and keeps trying.
bool ServerLacks(PulseSourceList& sources, const std::string& name) {
  try {
    const auto listed = sources.List();
    return std::none_of(listed.begin(), listed.end(), [&](const PulseSourceInfo& s) { return s.name == name; });
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace

namespace {

// The blocks of the live input, one result line each, until the main thread is
// stopped (by a stop signal, or after options.blocks), counted in `summary`;
// the exit status.
int AnalyseBlocks(const AnalyseOptions& options, const ReportLayout& layout, ResultOutput& output,
                  LoopMainThread& mainThread, RunSummary& summary) {
  SampleHandOver handOver;
  const std::atomic<std::int32_t> NumFenetrage{options.window};
  CaptureDevice device(std::make_unique<PulseSource>(options.device));
  int status = 0;
  long long blocks = 0;
  const TrtSon* cycle = nullptr;
  DisplayRoutines routines;
  routines.AfficheSignal = [] {};
  routines.AfficheResultats = [&] {
    // Only sound that was captured is reported: while none comes, the cycle
    // goes on with silent blocks, whose "levels" would be invented.
    if (!handOver.BlockWasCaptured()) {
      return;
    }
    const BlockResult result = ResultOf(blocks, cycle->Results(), handOver.Echantillons, options.language);
    summary.blocks = blocks + 1;
    summary.usable += result.usable;
    if (!output.Write(FormatResult(result, layout, "", blocks == 0))) {
      status = output.Stopped() ? status : 1;
      mainThread.Stop();
    }
    if (++blocks == options.blocks) {
      mainThread.Stop();
    }
  };

  Ecoute ecoute(mainThread, handOver, device);
  TrtSon trtSon(mainThread, handOver, NumFenetrage, routines, options.a4);
  cycle = &trtSon;
  ecoute.Start();
  trtSon.Start();
  mainThread.Run();
  ecoute.Terminate();
  trtSon.Terminate();
  ecoute.WaitFor();
  trtSon.WaitFor();
  return status;
}

}  // namespace

int AnalyseLive(const AnalyseOptions& options) {
  LoopMainThread mainThread;
  // Only a named source is looked up; the default one needs no second connection.
  std::optional<PulseSourceList> sources;
  if (!options.device.empty()) {
    sources.emplace();
  }
  const StopWatcher stopWatcher([&] {
    if (sources) {
      sources->Interrupt();
    }
    mainThread.Stop();
  });
  if (sources && ServerLacks(*sources, options.device)) {
    std::cerr << "tonvelle-analyse: no sound source named '" << options.device
              << "' (tonvelle-analyse --list-devices lists them)\n";
    return 1;
  }

  ResultOutput output(stop_signals::Descriptor());
  const ReportLayout layout{options.format, options.language, false};
  const std::string opening = OpeningOf(layout, options);
  const bool opened = output.Put(opening);
  if (!opened && !output.Stopped()) {
    return 1;
  }
  RunSummary summary;
  const int status = opened ? AnalyseBlocks(options, layout, output, mainThread, summary) : 0;
  // However the run ended, a JSON document is whole. After a stop while the
  // reader took nothing, its end (and its opening, if even that could not go)
  // is written only if the reader takes it within a moment.
  const std::string closing = ClosingOf(layout, summary);
  const std::string end = (opened || closing.empty() ? "" : opening) + closing;
  if (status == 0 && !output.Put(end) && !(output.Stopped() && output.PutLast(end))) {
    return 1;
  }
  return status;
}

int ListDevices() {
  ResultOutput output;
  PulseSourceList sources;
  const StopWatcher stopWatcher([&] { sources.Interrupt(); });
  try {
    for (const PulseSourceInfo& source : sources.List()) {
      if (!output.Write(source.name + "\t" + source.description + (source.isDefault ? "\t(default)" : ""))) {
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "tonvelle-analyse: sound server: " << error.what() << "\n";
    return 1;
  }
  return output.Flush() ? 0 : 1;
}

}  // namespace tonvelle
