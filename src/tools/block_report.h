// One analysed block as a line of text, CSV or JSON.
#pragma once

#include "analysis/pitch_analysis.h"
#include "texts/texts.h"
#include "tools/options.h"

#include <string>
#include <vector>

namespace tonvelle {

struct BlockResult {
  long long block = 0;
  bool usable = false;
  int lines = 0;
  // Only for a usable block:
  std::int32_t cents = 0;
  std::string note;
  int octave = 0;
  int offset = 0;
  std::string frequency;                     // as the readout "F=" shows it, 2 decimals
  std::vector<std::string> lineFrequencies;  // as the line list shows them, 1 decimal
};

// The result of the block that `analysis` has just analysed.
BlockResult ResultOf(long long block, const PitchAnalysis& analysis, Language language);

// The CSV header line, or nothing for the other formats; without the newline.
std::string HeaderOf(OutputFormat format);

// One line for the block, without the newline.
std::string FormatResult(const BlockResult& result, OutputFormat format, Language language);

}  // namespace tonvelle
