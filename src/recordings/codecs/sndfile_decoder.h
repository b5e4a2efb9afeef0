// Sound files of every format that libsndfile reads.
#pragma once

#include "recordings/sound_codecs.h"

namespace tonvelle {

// As SoundCodecs::decode.
std::unique_ptr<SoundDecoder> DecodeWithLibsndfile(int file, const std::string& name);

}  // namespace tonvelle
