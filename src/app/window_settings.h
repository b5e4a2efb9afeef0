// The player's choices, one record: what the window starts with, what the
// preferences show and hand back, and what the settings file keeps. French,
// Hanning, an A of 440 Hz, the design's view, the system's default input, the
// lowest line and each block's own pitch unless the player has chosen otherwise.
#pragma once

#include "analysis/cents_scale.h"
#include "analysis/pitch_mode.h"
#include "analysis/window_functions.h"
#include "app/view.h"
#include "texts/texts.h"

#include <cstdint>
#include <string>

namespace tonvelle {

struct WindowSettings {
  Language language = Language::French;
  std::int32_t windowFunction = kDefaultWindowFunction;
  double a4 = kStandardA4;
  View view = View::Spectrum;
  std::string device{};  // a sound server's source name; empty: the default input
  PitchMode pitch = PitchMode::Lowest;
  int smoothing = 1;  // the median of this many usable blocks' pitches is shown
  bool operator==(const WindowSettings&) const = default;
};

}  // namespace tonvelle
