// The window functions that weight a block before its spectrum is taken: their
// order, which is the index the analysis, the list and the settings use, their
// names on the command line and in results, and the one the tuner starts with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tonvelle {

constexpr std::array<std::string_view, 5> kWindowFunctionNames = {"none", "bartlett", "hanning", "hamming",
                                                                  "blackman"};
constexpr int kWindowCount = static_cast<int>(kWindowFunctionNames.size());
constexpr std::int32_t kDefaultWindowFunction = 2;  // Hanning

}  // namespace tonvelle
