// Runs programs of the project as a user would, and collects what they print.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tonvelle::test {

struct ProgramRun {
  int status = -1;  // exit status, or -1 if it did not exit normally
  std::string out;
  std::string err;
};

// Starts `program` (looked up in PATH when it has no slash) with its standard
// input from `input` (or /dev/null) and its output into the two files; no shell
// is involved, so no argument is ever reinterpreted. Returns its pid.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& outPath,
            const std::string& errPath, const std::string& input = "");

// What a spawned program took, from the kernel's account of it once it has
// ended: handed over whole by wait4, with nothing sampled.
struct EndedProgram {
  int status = -1;  // exit status, or -1 if it did not exit normally
  double cpuSeconds = 0;
  double peakMegabytes = 0;
};

// Waits for the end of a spawned program and reaps it.
EndedProgram WaitForEnd(pid_t pid);

// Kills a spawned program if it still runs, and reaps it.
void KillAndReap(pid_t& pid);

// Runs `program` with `arguments` to its end; `input`, if given, is a file fed
// to its standard input.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input = "");

// The arguments of sh that run `program` as on a full disk: the files it
// writes are limited to 512 bytes, and a write past that fails with "File too
// large" (EFBIG) instead of ending the program.
std::vector<std::string> OnAFullDisk(const std::string& program, const std::vector<std::string>& arguments);

// A program running in the background; killed if still running when this goes away.
class BackgroundProgram {
public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& outPath, const std::string& errPath);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // Waits for the end of the program, at most `seconds`; its exit status, or -1.
  int Wait(int seconds);
  // Sends `signal` once the program catches it (at most 10 s on).
  void Signal(int signal);

private:
  pid_t pid_ = -1;
};

// The whole of a file, as it is; empty if it cannot be read.
std::string ReadFile(const std::string& path);

// The lines of a text, without their newlines.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace tonvelle::test
