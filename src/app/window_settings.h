// The player's choices, one record: what the window starts with, what the
// preferences show and hand back, and what the settings file keeps. French,
// Hanning, an A of 440 Hz, the design's view, the system's default input, each
// view's own pitch mode, each block's own pitch and no gate unless the player
// has chosen otherwise.
#pragma once

#include "analysis/cents_scale.h"
#include "analysis/pitch_mode.h"
#include "analysis/window_functions.h"
#include "app/view.h"
#include "texts/texts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tonvelle {

struct WindowSettings {
  Language language = Language::French;
  std::int32_t windowFunction = kDefaultWindowFunction;
  double a4 = kStandardA4;
  View view = View::Spectrum;
  std::string device{};  // a sound server's source name; empty: the default input
  // The pitch mode the player chose for every view; none: each view's own,
  // the lowest line in the design's view and the fundamental in the needle view.
  std::optional<PitchMode> pitch{};
  int smoothing = 1;  // the median of this many usable blocks' pitches is shown
  std::optional<int> gate{};  // in dBFS: a block whose peak is below it shows no pitch; none: every level
  bool operator==(const WindowSettings&) const = default;

  // The pitch mode the window reads in: the one chosen, or the view's own.
  PitchMode PitchInForce() const {
    return pitch.value_or(view == View::Needle ? PitchMode::Harmonic : PitchMode::Lowest);
  }
};

}  // namespace tonvelle
