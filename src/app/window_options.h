// The command line of the tuner's window program.
#pragma once

#include "analysis/pitch_mode.h"
#include "app/view.h"
#include "base/command_line.h"
#include "texts/texts.h"

#include <optional>
#include <string>
#include <vector>

namespace tonvelle {

struct WindowOptions {
  std::string input;       // a recording to tune against instead of the sound input
  std::string device;      // a named sound source; empty: the default input
  std::string screenshot;  // write a picture of the window here and exit
  long long blocks = 8;    // blocks to show before the picture is taken
  std::optional<Language> language;  // the language for this run; otherwise the one last chosen
  std::optional<double> a4;          // the calibration for this run; otherwise the one in the settings
  std::optional<View> view;          // the view for this run; otherwise the one last chosen
  std::optional<PitchMode> pitch;  // the pitch mode for this run; otherwise the one last chosen
  std::optional<int> gate;         // the gate for this run; otherwise the one last chosen
  std::optional<int> smooth;       // the smoothing for this run; otherwise the one last chosen
  bool help = false;
  bool version = false;
};

// Throws UsageError.
WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments);

extern const char* const kWindowUsage;

}  // namespace tonvelle
