// Both programs' command-line parsers on arbitrary arguments, NUL-separated:
// each either gives options or refuses the line with a UsageError.
#include "app/window_options.h"
#include "tools/options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  try {
    tonvelle::ParseAnalyseOptions(arguments);
  } catch (const tonvelle::UsageError&) {
  }
  try {
    tonvelle::ParseWindowOptions(arguments);
  } catch (const tonvelle::UsageError&) {
  }
  return 0;
}
