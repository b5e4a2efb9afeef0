// One analysed block as a line of text, CSV or JSON, and what frames the lines:
// the CSV header, the JSON document around them.
#pragma once

#include "analysis/peak_level.h"
#include "analysis/pitch_analysis.h"
#include "texts/texts.h"
#include "tools/options.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tonvelle {

struct BlockResult {
  long long block = 0;
  bool usable = false;
  int lines = 0;
  double level = -INFINITY;  // peak level of the block in dBFS; -inf for silence
  // Only for a usable block:
  std::int32_t cents = 0;
  std::string note;                          // the nearest semitone's name
  int octave = 0;
  int deviation = 0;                         // cents from that semitone, -50..+49
  std::string frequency;                     // as the readout "F=" shows it, 2 decimals
  std::vector<std::string> lineFrequencies;  // as the line list shows them, 1 decimal
};

// The result of the block that `analysis` has just analysed from `samples`;
// under `gate`, a block whose peak is below it has no pitch (level_gate.h).
BlockResult ResultOf(long long block, const PitchResults& analysis, const SampleBlock& samples, Language language,
                     std::optional<int> gate = std::nullopt);
// The same with the pitch `cents` in place of the analysis's own (the pitch
// a NoteTracker gives the block).
BlockResult ResultOf(long long block, const PitchResults& analysis, std::int32_t cents, const SampleBlock& samples,
                     Language language, std::optional<int> gate = std::nullopt);

// How the lines of a run are laid out.
struct ReportLayout {
  OutputFormat format = OutputFormat::Text;
  Language language = Language::French;
  bool withFile = false;  // several files: each line says which
  double quietLevel = kQuietLevel;  // in text, a block without a pitch below it is too quiet
};

// What comes before the first block: the CSV header or the opening of the JSON
// document with the settings of the run, each with its newline; nothing else.
std::string OpeningOf(const ReportLayout& layout, const AnalyseOptions& options);

// One block, without its newline; `first` tells the first block of the run,
// which the JSON document does not separate from what precedes it.
std::string FormatResult(const BlockResult& result, const ReportLayout& layout, const std::string& file, bool first);

// The line a terminal tuner redraws in place for a block: its reading and a
// needle on a bar from -50 to +50 cents in steps of 5 ("|" is in tune), or why
// there is no pitch (too quiet below `quietLevel`).
std::string FormatTunerLine(const BlockResult& result, Language language, double quietLevel = kQuietLevel);

// What a run analysed, for the end of a JSON document.
struct RunSummary {
  long long blocks = 0;
  long long usable = 0;
  long long unanalysed = 0;  // samples after the last whole block of each file
};

// What comes after the last block: the end of the JSON document, with the
// summary of the run and its newline.
std::string ClosingOf(const ReportLayout& layout, const RunSummary& summary);

}  // namespace tonvelle
