/*
 * Hands out a single compile-time SoundCodecs that decodes with libsndfile and resamples with
 * libsoxr.
 */
#include "recordings/sound_codecs.h"

#include "recordings/codecs/sndfile_decoder.h"
#include "recordings/codecs/soxr_resampler.h"

namespace tonvelle {

const SoundCodecs& LinkedCodecs() {
  static constexpr SoundCodecs linked{DecodeWithLibsndfile, ResampleWithSoxr};
  return linked;
}

}  // namespace tonvelle
