// tonvelle-analyse --live: the engine runs as in the window program, and this
// thread prints one line per analysed block that it takes from it.
#include "acquisition/input_session.h"
#include "analysis/level_gate.h"
#include "base/message_name.h"
#include "sound/pulse_source.h"
#include "tools/block_report.h"
#include "tools/commands.h"
#include "tools/result_output.h"
#include "tools/stop_watcher.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace tonvelle {

namespace {

// For a named source: whether the server lacks it, looked up as the engine
// looks it up. A server that cannot be asked is no answer: the engine says so
// and keeps trying.
bool ServerLacks(PulseSource& source) {
  SoundFailure failure;
  if (source.Connect(failure)) {
    source.Disconnect();
    return false;
  }
  switch (failure.kind) {
    case SoundFailure::Kind::NoSuchSource:
      return true;
    case SoundFailure::Kind::NoServer:
    case SoundFailure::Kind::Unplayable:
    case SoundFailure::Kind::Interrupted:
      return false;
  }
  return false;
}

}  // namespace

namespace {

// On a terminal, text results redraw one line in place, as a tuner's display
// does; piped, or in csv and json, every block has a line of its own.
bool RedrawsInPlace(const ReportLayout& layout) {
  const char* terminal = std::getenv("TERM");
  return layout.format == OutputFormat::Text && ::isatty(STDOUT_FILENO) == 1 &&
         !(terminal != nullptr && std::string_view(terminal) == "dumb");
}

// What redraws the terminal's line: back to its start, the reading, and the rest
// of the line before cleared. The reading comes named, not as a temporary: a
// literal put before a temporary string makes GCC 12 warn at -O3, falsely
// (-Wrestrict, its bug 105651).
std::string RedrawnLine(const std::string& reading) { return "\r" + reading + "\033[K"; }

// The blocks of the live input, one result line each, until `input` is closed
// (by a stop signal) or after options.blocks, counted in `summary`; the exit status.
int AnalyseBlocks(const AnalyseOptions& options, const ReportLayout& layout, ResultOutput& output,
                  InputSession& input, RunSummary& summary) {
  input.Start();
  const bool inPlace = RedrawsInPlace(layout);
  long long blocks = 0;
  // However the run ends, the line redrawn in place is ended.
  const auto endLine = [&] {
    return !inPlace || blocks == 0 || output.Put("\n") || (output.Stopped() && output.PutLast("\n"));
  };
  while (const std::shared_ptr<const AnalysedBlock> block = input.WaitAndTake()) {
    // Only sound that was captured is reported: while none comes, the engine
    // goes on with silent blocks, whose "levels" would be invented.
    if (!block->captured) {
      continue;
    }
    const BlockResult result =
        ResultOf(blocks, input.Shown(*block), block->Echantillons, options.language, options.gate);
    summary.blocks = blocks + 1;
    summary.usable += result.usable;
    const bool written =
        inPlace ? output.Put(RedrawnLine(FormatTunerLine(result, layout.language, layout.quietLevel))) && output.Flush()
                : output.Write(FormatResult(result, layout, "", blocks == 0));
    if (!written) {
      return output.Stopped() ? 0 : 1;
    }
    if (++blocks == options.blocks) {
      break;
    }
  }
  return endLine() ? 0 : 1;
}

}  // namespace

int AnalyseLive(const AnalyseOptions& options, int stopDescriptor) {
  InputSession input({options.device, ""},
                     {.tuner = {.windowFunction = options.window,
                                .a4 = options.a4,
                                .pitchMode = options.pitch,
                                .gate = options.gate},
                      .smoothing = static_cast<int>(options.smooth)});
  // Only a named source is looked up; the default one needs no second connection.
  std::optional<PulseSource> lookedUp;
  if (!options.device.empty()) {
    lookedUp.emplace(options.device);
  }
  const StopWatcher stopWatcher(stopDescriptor, [&] {
    if (lookedUp) {
      lookedUp->Interrupt();
    }
    input.Close();
  });
  if (lookedUp && ServerLacks(*lookedUp)) {
    std::cerr << "tonvelle-analyse: no sound source named " << MessageQuoted(options.device)
              << " (tonvelle-analyse --list-devices lists them)\n";
    return 1;
  }

  ResultOutput output(stopDescriptor);
  const ReportLayout layout{options.format, options.language, false, QuietLevelOf(options.gate)};
  const std::string opening = OpeningOf(layout, options);
  const bool opened = output.Put(opening);
  if (!opened && !output.Stopped()) {
    return 1;
  }
  RunSummary summary;
  const int status = opened ? AnalyseBlocks(options, layout, output, input, summary) : 0;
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

int ListDevices(int stopDescriptor) {
  ResultOutput output;
  PulseSourceList sources;
  const StopWatcher stopWatcher(stopDescriptor, [&] { sources.Interrupt(); });
  std::vector<PulseSourceInfo> listed;
  SoundFailure failure;
  if (!sources.List(listed, failure)) {
    std::cerr << "tonvelle-analyse: sound server: " << failure.detail << "\n";
    return 1;
  }
  for (const PulseSourceInfo& source : listed) {
    if (!output.Write(source.name + "\t" + source.description + (source.isDefault ? "\t(default)" : ""))) {
      return 1;
    }
  }
  return output.Flush() ? 0 : 1;
}

}  // namespace tonvelle
