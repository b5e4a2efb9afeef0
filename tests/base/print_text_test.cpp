// Printing a text: all of it on standard output and status 0, or, when it
// cannot get there, status 1 and one line that says why. Each run is a child
// process of its own, whose standard output the test may take away.
#include "base/print_text.h"
#include "child_process.h"
#include "support/run_program.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace tonvelle::test {
namespace {

// Puts `path` in place of standard output.
bool OutputTo(const std::string& path, int flags) {
  const int file = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  return file >= 0 && ::dup2(file, STDOUT_FILENO) == STDOUT_FILENO;
}

// A pipe whose reader is gone, with SIGPIPE ignored, as a program that prints
// into `head` may meet it.
bool OutputToAPipeWithNoReader() {
  int ends[2];
  std::signal(SIGPIPE, SIG_IGN);
  return ::pipe(ends) == 0 && ::close(ends[0]) == 0 && ::dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO;
}

TEST(PrintText, PrintsAllOrSaysInOneLineWhyItCouldNot) {
  const TemporaryDirectory directory;
  const std::string file = directory.File("out");
  struct PrintCase {
    const char* what;
    std::function<bool()> output;
    int status;
    std::string err;
  };
  const PrintCase cases[] = {
      {"a file", [&] { return OutputTo(file, O_WRONLY | O_CREAT | O_TRUNC); }, 0, ""},
      {"a full device", [] { return OutputTo("/dev/full", O_WRONLY); }, 1,
       std::string("tonvelle-test: cannot write (") + std::strerror(ENOSPC) + ")\n"},
      {"a closed output", [] { return ::close(STDOUT_FILENO) == 0; }, 1,
       std::string("tonvelle-test: cannot write (") + std::strerror(EBADF) + ")\n"},
      {"a pipe with no reader", OutputToAPipeWithNoReader, 1,
       std::string("tonvelle-test: cannot write (") + std::strerror(EPIPE) + ")\n"},
  };
  // A text that fits in stdio's buffer fails only when flushed; a long one
  // already while it is written.
  for (const std::string& text : {std::string("Usage: tonvelle-test [OPTION]...\n"), std::string(1'000'000, 't')}) {
    for (const PrintCase& print : cases) {
      SCOPED_TRACE(std::string(print.what) + ", " + std::to_string(text.size()) + " bytes");
      ::unlink(file.c_str());
      const ChildEnd end = RunInChild([&] {
        if (!print.output()) {
          return Failed("cannot set the output up");
        }
        return PrintText("tonvelle-test", text);
      });
      EXPECT_EQ(end.status, print.status);
      EXPECT_EQ(end.err, print.err);
      if (print.status == 0) {
        EXPECT_EQ(ReadFile(file), text);
      }
    }
  }
}

}  // namespace
}  // namespace tonvelle::test
