// Writing results to standard output. A reader that closes the pipe ends the
// program by SIGPIPE, quietly, as for any filter.
#include "tools/result_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace tonvelle {

bool ResultOutput::Write(const std::string& line) {
  if (failed_) {
    return false;
  }
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF ||
      (eachLine_ && std::fflush(stdout) != 0)) {
    return Failed();
  }
  return true;
}

bool ResultOutput::Put(const std::string& text) {
  if (failed_) {
    return false;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || (eachLine_ && std::fflush(stdout) != 0)) {
    return Failed();
  }
  return true;
}

bool ResultOutput::Finish() {
  if (failed_) {
    return false;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Failed();
  }
  return true;
}

bool ResultOutput::Failed() {
  const int error = errno;
  failed_ = true;
  std::cerr << "tonvelle-analyse: cannot write the results (" << std::strerror(error) << ")\n";
  return false;
}

}  // namespace tonvelle
