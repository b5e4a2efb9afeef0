// libsoxr as a module of its own, which tonvelle-analyse loads only for a file
// at a rate other than 8000 Hz: every other run starts without libsoxr and the
// OpenMP runtime it loads.
#include "recordings/codecs/soxr_resampler.h"
#include "tools/modules.h"

#include <type_traits>

extern "C" tonvelle::Resampler* TonvelleResampleWithSoxr(int rate, const std::string& name) {
  return tonvelle::ResampleWithSoxr(rate, name).release();
}

static_assert(std::is_same_v<decltype(&TonvelleResampleWithSoxr), tonvelle::ResampleEntry>);
