// The two ways of reading a block's pitch: `lowest`, the tuner's own, the
// lowest spectral line refined to the cent; and `harmonic`, the fundamental of
// the harmonic series the block holds, which stays right where the lowest line
// is a harmonic (a weak fundamental on low strings) and on quiet input. Their
// order is the index the settings and the command lines use.
#pragma once

#include "analysis/vocabulary.h"

namespace tonvelle {

enum class PitchMode { Lowest, Harmonic };

constexpr Vocabulary<PitchMode, 2> kPitchModes{{"lowest", "harmonic"}};

}  // namespace tonvelle
