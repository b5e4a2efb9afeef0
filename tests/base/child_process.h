// Running part of a test in a child process of its own, for what would change
// the test program's own state for good: its signal dispositions, its standard
// output, its user, its limits.
#pragma once

#include <functional>
#include <string>

namespace tonvelle::test {

struct ChildEnd {
  int status = -1;  // exit status, or -1 if a signal ended it
  int signal = 0;   // the signal that ended it, 0 if it exited
  std::string err;  // what it wrote on standard error
};

// Runs `body` in a forked child, which exits with what `body` returns; its
// standard error is collected.
ChildEnd RunInChild(const std::function<int()>& body);

// For a child's checks: writes `what` on standard error and returns 1, the
// child's exit status for a failed check.
int Failed(const std::string& what);

}  // namespace tonvelle::test
