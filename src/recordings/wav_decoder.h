// Plain WAV files, the commonest recordings, decoded here without libsndfile:
// integer PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits, in a RIFF
// file whose sound lies whole within it. The frames are the ones libsndfile
// gives for the same file, to the bit.
#pragma once

#include "recordings/sound_codecs.h"

namespace tonvelle {

// A decoder of the file open on `file` when it is such a WAV; null otherwise
// (any other format, or a WAV with anything unusual), and the file is then
// left for libsndfile as it was. Reads with pread, so the file's offset stays at 0.
std::unique_ptr<SoundDecoder> DecodePlainWav(int file, const std::string& name);

}  // namespace tonvelle
