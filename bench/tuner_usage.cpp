// Runs the tuner for 30 s on a steady 440 Hz recording, without a display, and
// reports what it took: its CPU time per second of run and its peak memory (the
// kernel's account of the ended process), and how many blocks it showed against
// the 7.8125 a second that arrive, in the design's view or the needle view.
// Runs of one block then tell what the start and the picture at the end take
// (the median of five), and so what the tuner takes while it runs.
// Usage: tuner_usage [SECONDS [spectrum|needle]]
#include "support/run_program.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tonvelle::test;

struct Usage {
  double wall = 0;
  EndedProgram account;
};

Usage RunTuner(const std::string& tone, const std::string& view, long long blocks, const TemporaryDirectory& directory) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t tuner = Spawn(TONVELLE_WINDOW,
                            {"--input", tone, "--view", view, "--screenshot", directory.File("window.png"),
                             "--blocks", std::to_string(blocks)},
                            directory.File("out"), directory.File("err"));
  const EndedProgram account = WaitForEnd(tuner);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), account};
}

// The median of five runs of one block, by CPU time, or the first that failed.
Usage StartUsage(const std::string& tone, const std::string& view, const TemporaryDirectory& directory) {
  std::vector<Usage> starts;
  for (int run = 0; run < 5; ++run) {
    starts.push_back(RunTuner(tone, view, 1, directory));
    if (starts.back().account.status != 0) {
      return starts.back();
    }
  }
  std::sort(starts.begin(), starts.end(),
            [](const Usage& a, const Usage& b) { return a.account.cpuSeconds < b.account.cpuSeconds; });
  return starts[starts.size() / 2];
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
  const Usage start = StartUsage(tone, view, directory);
  std::printf("blocks shown:   %lld in %.2f s (%.2f a second; 7.81 arrive a second)\n", blocks, run.wall,
              blocks / run.wall);
  const double cpu = run.account.cpuSeconds;
  std::printf("CPU:            %.2f s, %.2f %% of one core\n", cpu, 100 * cpu / run.wall);
  std::printf("after the start: %.2f %% of one core (the start, one block and the picture: %.3f s of CPU)\n",
              100 * (cpu - start.account.cpuSeconds) / (run.wall - start.wall), start.account.cpuSeconds);
  std::printf("peak memory:    %.1f MB\n", run.account.peakMegabytes);
  std::printf("exit status:    %d\n", run.account.status);
  return run.account.status == 0 && start.account.status == 0 ? 0 : 1;
}
