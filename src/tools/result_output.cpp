// Writing results to standard output. A reader that closes the pipe ends the
// program by SIGPIPE, quietly, as for any filter. Live results go out through
// write(2), each piece at most PIPE_BUF bytes once poll(2) says the output has
// room, so that the write itself never blocks and a stop is never kept waiting.
#include "tools/result_output.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace tonvelle {

bool ResultOutput::Write(const std::string& line) { return Put(line + "\n"); }

bool ResultOutput::Put(const std::string& text) {
  if (failed_ || stopped_) {
    return false;
  }
  if (live_) {
    return Send(text.data(), text.size(), -1);
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    return Failed(std::strerror(errno));
  }
  return true;
}

bool ResultOutput::Flush() {
  if (failed_) {
    return false;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Failed(std::strerror(errno));
  }
  return true;
}

bool ResultOutput::PutLast(const std::string& text) {
  if (failed_) {
    return false;
  }
  return Send(text.data(), text.size(), kLastWaitMilliseconds);
}

bool ResultOutput::Send(const char* bytes, std::size_t size, int milliseconds) {
  while (size > 0) {
    pollfd ready[2] = {{STDOUT_FILENO, POLLOUT, 0}, {stop_, POLLIN, 0}};
    const bool stoppable = milliseconds < 0 && stop_ >= 0;
    const int count = ::poll(ready, stoppable ? 2 : 1, milliseconds);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return Failed(std::strerror(errno));
    }
    if (count == 0) {
      return Failed("the reader takes nothing");
    }
    // Output that has room is written even after a stop: only a wait for a
    // reader that takes nothing gives way to it.
    if (stoppable && ready[0].revents == 0 && (ready[1].revents & POLLIN) != 0) {
      stopped_ = true;
      return false;
    }
    const ssize_t written = ::write(STDOUT_FILENO, bytes, std::min<std::size_t>(size, PIPE_BUF));
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (written <= 0) {
      return Failed(std::strerror(written == 0 ? EIO : errno));
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ResultOutput::Failed(const std::string& reason) {
  failed_ = true;
  std::cerr << "tonvelle-analyse: cannot write the results (" << reason << ")\n";
  return false;
}

}  // namespace tonvelle
