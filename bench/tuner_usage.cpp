// Runs the tuner for 30 s on a steady 440 Hz recording, without a display, and
// reports what it took: its CPU time per second of run and its peak memory (the
// kernel's account of the ended process), and how many blocks it showed against
// the 7.8125 a second that arrive, in the design's view or the needle view.
// Usage: tuner_usage [SECONDS [spectrum|needle]]
#include "support/run_program.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

int main(int argc, char** argv) {
  using namespace tonvelle::test;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const std::string view = argc > 2 ? argv[2] : "spectrum";
  const long long blocks = static_cast<long long>(seconds * 8000 / 1024);
  TemporaryDirectory directory;
  const std::string tone = directory.File("a440.wav");
  WriteToneFile(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10, 440});
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const auto started = std::chrono::steady_clock::now();
  const pid_t tuner = Spawn(TONVELLE_WINDOW,
                            {"--input", tone, "--view", view, "--screenshot", directory.File("window.png"),
                             "--blocks", std::to_string(blocks)},
                            directory.File("out"), directory.File("err"));
  // wait4 hands over the whole account at the end, exactly, with nothing sampled.
  int status = 0;
  rusage usage{};
  ::wait4(tuner, &status, 0, &usage);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto secondsOf = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  const double cpu = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  std::printf("blocks shown:   %lld in %.2f s (%.2f a second; 7.81 arrive a second)\n", blocks, wall, blocks / wall);
  std::printf("CPU:            %.2f s, %.2f %% of one core\n", cpu, 100 * cpu / wall);
  std::printf("peak memory:    %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  std::printf("exit status:    %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
