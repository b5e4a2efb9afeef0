// The views the window shows the pitch in: the design's spectrum and note
// ruler, or a needle over the whole window; and their names on the command
// line and in the settings file.
#pragma once

#include "analysis/vocabulary.h"

namespace tonvelle {

enum class View { Spectrum, Needle };

constexpr Vocabulary<View, 2> kViews{{"spectrum", "needle"}};

}  // namespace tonvelle
