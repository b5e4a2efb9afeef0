// Resampling to 8000 Hz with libsoxr, at high quality.
#pragma once

#include "recordings/sound_codecs.h"

namespace tonvelle {

// As SoundCodecs::resample.
std::unique_ptr<Resampler> ResampleWithSoxr(int rate, const std::string& name);

}  // namespace tonvelle
