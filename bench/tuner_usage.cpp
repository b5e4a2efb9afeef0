// Runs the tuner for 30 s on a steady 440 Hz recording, without a display, and
// reports what it took: its CPU time per second of run and its peak memory (the
// kernel's account of the ended process), and how many blocks it showed against
// the 7.8125 a second that arrive, in the design's view or the needle view. A
// run of one block then tells what the start and the picture at the end take,
// and so what the tuner takes while it runs.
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

namespace {

using namespace tonvelle::test;

struct Usage {
  double wall = 0;
  double cpu = 0;
  double peakMegabytes = 0;
  int status = -1;
};

Usage RunTuner(const std::string& tone, const std::string& view, long long blocks, const TemporaryDirectory& directory) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t tuner = Spawn(TONVELLE_WINDOW,
                            {"--input", tone, "--view", view, "--screenshot", directory.File("window.png"),
                             "--blocks", std::to_string(blocks)},
                            directory.File("out"), directory.File("err"));
  // wait4 hands over the whole account at the end, exactly, with nothing sampled.
  int status = 0;
  rusage usage{};
  ::wait4(tuner, &status, 0, &usage);
  const auto secondsOf = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
          secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024,
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const std::string view = argc > 2 ? argv[2] : "spectrum";
  const long long blocks = static_cast<long long>(seconds * 8000 / 1024);
  TemporaryDirectory directory;
  const std::string tone = directory.File("a440.wav");
  WriteToneFile(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10, 440});
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const Usage run = RunTuner(tone, view, blocks, directory);
  const Usage start = RunTuner(tone, view, 1, directory);
  std::printf("blocks shown:   %lld in %.2f s (%.2f a second; 7.81 arrive a second)\n", blocks, run.wall,
              blocks / run.wall);
  std::printf("CPU:            %.2f s, %.2f %% of one core\n", run.cpu, 100 * run.cpu / run.wall);
  std::printf("after the start: %.2f %% of one core (the start, one block and the picture: %.3f s of CPU)\n",
              100 * (run.cpu - start.cpu) / (run.wall - start.wall), start.cpu);
  std::printf("peak memory:    %.1f MB\n", run.peakMegabytes);
  std::printf("exit status:    %d\n", run.status);
  return run.status == 0 && start.status == 0 ? 0 : 1;
}
