// The command line of tonvelle-analyse.
#pragma once

#include "platform/command_line.h"
#include "texts/texts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tonvelle {

enum class OutputFormat { Text, Csv, Json };

struct AnalyseOptions {
  std::string file;
  bool raw = false;
  std::int32_t window = 2;  // Hanning, as in the window program
  Language language = Language::French;
  OutputFormat format = OutputFormat::Text;
  bool live = false;        // analyse the live input instead of a file
  std::string device;       // a named sound source for --live; empty: the default
  long long blocks = 0;     // with --live, stop after this many blocks; 0: never
  bool listDevices = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. Throws UsageError.
AnalyseOptions ParseAnalyseOptions(const std::vector<std::string>& arguments);

extern const char* const kAnalyseUsage;

}  // namespace tonvelle
