// tonvelle-analyse on a recording: every whole block, in order, as the live
// tuner would see it.
#include "tools/commands.h"

#include "analysis/pitch_analysis.h"
#include "platform/recording.h"
#include "tools/block_report.h"
#include "tools/result_output.h"

#include <iostream>
#include <memory>

namespace tonvelle {

// Reads the recording in whole blocks, analysing and writing each in turn; returns 1 when writing
// fails, 0 otherwise, and throws when not one block fits.
int AnalyseRecording(const AnalyseOptions& options) {
  const std::unique_ptr<Recording> recording = Recording::Open(options.file, options.raw);

  SampleBlock Echantillons{};
  const std::atomic<std::int32_t> NumFenetrage{options.window};
  const auto analysis = std::make_unique<PitchAnalysis>(Echantillons, NumFenetrage);
  analysis->PreparerTables();

  ResultOutput output(false);
  long long blocks = 0;
  std::size_t leftOver = 0;
  for (;;) {
    // Echantillons is refilled in place each pass, and AnalyserBloc below takes no block of its
    // own.
    const std::size_t got = recording->Read(Echantillons.data(), Echantillons.size());
    // A short read ends the loop: with 1024-sample blocks, 2500 samples give two blocks and 452
    // left over.
    if (got < Echantillons.size()) {
      leftOver = got;
      break;
    }
    // The CSV header goes out once, just before the first result, so a too-short recording writes
    // nothing.
    if (blocks == 0 && options.format == OutputFormat::Csv && !output.Write(HeaderOf(options.format))) {
      return 1;
    }
    analysis->AnalyserBloc();
    if (!output.Write(FormatResult(ResultOf(blocks, *analysis, options.language), options.format, options.language))) {
      return 1;
    }
    ++blocks;
  }

  if (blocks == 0) {
    throw RecordingError(recording->Name() + ": shorter than one block (" + std::to_string(leftOver) +
                         " samples at 8000 Hz, 1024 needed)");
  }
  if (!output.Finish()) {
    return 1;
  }
  // Reported after Finish, on standard error, so the results' output holds results only.
  if (leftOver > 0) {
    std::cerr << "tonvelle-analyse: " << recording->Name() << ": the last " << leftOver
              << " samples, less than one block, were not analysed\n";
  }
  return 0;
}

}  // namespace tonvelle
