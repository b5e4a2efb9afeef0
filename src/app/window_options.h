// The command line of the tuner's window program.
#pragma once

#include "platform/command_line.h"

#include <string>
#include <vector>

namespace tonvelle {

struct WindowOptions {
  std::string input;       // a recording to tune against instead of the sound input
  std::string device;      // a named sound source; empty: the default input
  std::string screenshot;  // write a picture of the window here and exit
  long long blocks = 8;    // blocks to show before the picture is taken
  bool help = false;
  bool version = false;
};

// Throws UsageError.
WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments);

extern const char* const kWindowUsage;

}  // namespace tonvelle
