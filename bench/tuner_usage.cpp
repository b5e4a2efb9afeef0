// Runs the tuner for 30 s on a steady 440 Hz recording, without a display, and
// reports what it took: its CPU time per second of run (from /proc), its peak
// memory, and how many blocks it showed against the 7.8125 a second that
// arrive. Usage: tuner_usage [SECONDS]
#include "support/run_program.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// utime + stime of a process, in clock ticks, and its peak resident memory in kB.
struct Usage {
  long long ticks = 0;
  long long peakKilobytes = 0;
};

Usage ReadUsage(pid_t pid) {
  Usage usage;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses: utime is the 14th field, stime the 15th.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14 || index == 15) {
      usage.ticks += std::stoll(field);
    }
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      usage.peakKilobytes = std::stoll(line.substr(6));
    }
  }
  return usage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tonvelle::test;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const long long blocks = static_cast<long long>(seconds * 8000 / 1024);
  TemporaryDirectory directory;
  const std::string tone = directory.File("a440.wav");
  WriteToneFile(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10, 440});
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const auto started = std::chrono::steady_clock::now();
  const pid_t tuner = Spawn(TONVELLE_WINDOW,
                            {"--input", tone, "--screenshot", directory.File("window.png"), "--blocks",
                             std::to_string(blocks)},
                            directory.File("out"), directory.File("err"));
  Usage last;
  int status = 0;
  while (::waitpid(tuner, &status, WNOHANG) == 0) {
    last = ReadUsage(tuner);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double cpu = static_cast<double>(last.ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::printf("blocks shown:   %lld in %.2f s (%.2f a second; 7.81 arrive a second)\n", blocks, wall, blocks / wall);
  std::printf("CPU:            %.2f s, %.2f %% of one core\n", cpu, 100 * cpu / wall);
  std::printf("peak memory:    %.1f MB\n", static_cast<double>(last.peakKilobytes) / 1024);
  std::printf("exit status:    %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
