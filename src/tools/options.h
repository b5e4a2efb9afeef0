// The command line of tonvelle-analyse.
#pragma once

#include "analysis/cents_scale.h"
#include "analysis/pitch_mode.h"
#include "analysis/vocabulary.h"
#include "analysis/window_functions.h"
#include "base/command_line.h"
#include "texts/texts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonvelle {

enum class OutputFormat { Text, Csv, Json, Jsonl };

constexpr Vocabulary<OutputFormat, 4> kOutputFormats{{"text", "csv", "json", "jsonl"}};

struct AnalyseOptions {
  std::vector<std::string> files;  // analysed in this order
  bool raw = false;
  std::int32_t window = kDefaultWindowFunction;
  Language language = Language::French;
  OutputFormat format = OutputFormat::Text;
  double a4 = kStandardA4;  // the calibration: the frequency of A4 in hertz
  PitchMode pitch = PitchMode::Lowest;
  std::optional<int> gate;  // no pitch for a block whose peak is below it, in dBFS; none: every level
  unsigned jobs = 0;        // files analysed at once; 0: one per core
  bool quiet = false;       // no progress line
  bool verbose = false;     // also tell what was left out of each file
  bool fileNames = false;   // name the file in every result, even of one file
  std::string chart;        // draw the intonation chart of FILE here (.svg or .png)
  bool notes = false;       // print the held notes of FILE in playing order, not its blocks
  bool live = false;        // analyse the live input instead of a file
  std::string device;       // a named sound source for --live; empty: the default
  long long blocks = 0;     // with --live, stop after this many blocks; 0: never
  long long smooth = 1;     // with --live, the median of this many usable blocks' pitches
  bool listDevices = false;
  bool help = false;
  bool version = false;
};

// The language of the locale's messages: that of the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, French where it is French
// (fr, fr_FR.UTF-8…) and English otherwise, as also where none is set.
Language LocaleLanguage();

// Reads the arguments after the program name; without --lang, the language is
// LocaleLanguage(). Throws UsageError.
AnalyseOptions ParseAnalyseOptions(const std::vector<std::string>& arguments);

extern const char* const kAnalyseUsage;

}  // namespace tonvelle
