// libsndfile as a module of its own, which tonvelle-analyse loads only for a
// sound file that is no plain WAV: every other run starts without libsndfile
// and the codecs it loads.
#include "recordings/codecs/sndfile_decoder.h"
#include "tools/modules.h"

#include <type_traits>

extern "C" tonvelle::SoundDecoder* TonvelleDecodeWithLibsndfile(int file, const std::string& name) {
  return tonvelle::DecodeWithLibsndfile(file, name).release();
}

static_assert(std::is_same_v<decltype(&TonvelleDecodeWithLibsndfile), tonvelle::DecodeEntry>);
