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

  SampleHandOver transfert;
  const std::atomic<std::int32_t> NumFenetrage{options.window};
  CaptureDevice device(std::make_unique<PulseSource>(options.device));
  ResultOutput output(stop_signals::Descriptor());
  int status = 0;
  const auto write = [&](const std::string& line) {
    if (!output.Write(line)) {
      status = output.Stopped() ? status : 1;
      mainThread.Stop();
    }
  };
  const ReportLayout layout{options.format, options.language, false};
  if (!output.Put(OpeningOf(layout, options))) {
    return 1;
  }
  long long blocks = 0;
  const TrtSon* cycle = nullptr;
  RoutinesAffichage affichage;
  affichage.AfficheSignal = [] {};
  affichage.AfficheResultats = [&] {
    const BlockResult result = ResultOf(blocks, cycle->Analyse(), transfert.Echantillons, options.language);
    write(FormatResult(result, layout, "", blocks == 0));
    if (++blocks == options.blocks) {
      mainThread.Stop();
    }
  };

  Ecoute ecoute(mainThread, transfert, device);
  TrtSon trtSon(mainThread, transfert, NumFenetrage, affichage, options.a4);
  cycle = &trtSon;
  ecoute.Start();
  trtSon.Start();
  mainThread.Run();
  ecoute.Terminate();
  trtSon.Terminate();
  ecoute.WaitFor();
  trtSon.WaitFor();
  // However the run ended, a JSON document is closed.
  if (status == 0 && !(output.Stopped() ? output.PutLast(ClosingOf(layout)) : output.Put(ClosingOf(layout)))) {
    status = 1;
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
