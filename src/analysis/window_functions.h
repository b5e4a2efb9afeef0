// The window functions that weight a block before its spectrum is taken: their
// order, which is the index the analysis, the list and the settings use, their
// names on the command line and in results, and the one the tuner starts with.
#pragma once

#include "analysis/vocabulary.h"

#include <cstdint>

namespace tonvelle {

constexpr Vocabulary<std::int32_t, 5> kWindowFunctions{{"none", "bartlett", "hanning", "hamming", "blackman"}};
constexpr int kWindowCount = static_cast<int>(kWindowFunctions.Size());
constexpr std::int32_t kDefaultWindowFunction = *kWindowFunctions.Named("hanning");
// The window whose side lobes fall fastest, which the harmonic mode weighs its probed block with.
constexpr std::int32_t kBlackmanWindow = *kWindowFunctions.Named("blackman");

}  // namespace tonvelle
