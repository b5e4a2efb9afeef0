// Forks, collects the child's standard error through a pipe, then reaps it.
#include "child_process.h"

#include "base/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tonvelle::test {

ChildEnd RunInChild(const std::function<int()>& body) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  // What stdio holds for the test program must not be written a second time by the child.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (child == 0) {
    ::dup2(writeEnd.Get(), STDERR_FILENO);
    int status = 1;
    try {
      status = body();
    } catch (const std::exception& error) {
      status = Failed(std::string("threw: ") + error.what());
    }
    std::fflush(stderr);
    ::_exit(status);
  }
  writeEnd = FileDescriptor();
  ChildEnd end;
  char bytes[4096];
  for (ssize_t got = 1; got != 0;) {
    got = ::read(readEnd.Get(), bytes, sizeof bytes);
    if (got < 0 && errno != EINTR) {
      break;
    }
    end.err.append(bytes, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

int Failed(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

}  // namespace tonvelle::test
