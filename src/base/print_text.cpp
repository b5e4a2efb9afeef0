// Through stdio, flushed and checked before the program ends.
#include "base/print_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tonvelle {

int PrintText(const char* program, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return 0;
  }
  std::fprintf(stderr, "%s: cannot write (%s)\n", program, std::strerror(errno));
  return 1;
}

}  // namespace tonvelle
