// Runs a program of the project as a user would, and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace tonvelle::test {

struct ProgramRun {
  int status = -1;  // exit status, or -1 if it did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `arguments`; `input`, if given, is a file fed to its
// standard input.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input = "");

// The lines of a text, without their newlines.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace tonvelle::test
