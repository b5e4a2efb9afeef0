/*
 * Hands out one static table pairing libsndfile decoding with soxr resampling, the codecs linked
 * in.
 */
#include "platform/sound_codecs.h"

#include "platform/sndfile_decoder.h"
#include "platform/soxr_resampler.h"

namespace tonvelle {

const SoundCodecs& LinkedCodecs() {
  static constexpr SoundCodecs linked{DecodeWithLibsndfile, ResampleWithSoxr};
  return linked;
}

}  // namespace tonvelle
