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
  const double cpu = run.account.cpuSeconds;
  std::printf("CPU:            %.2f s, %.2f %% of one core\n", cpu, 100 * cpu / run.wall);
  std::printf("after the start: %.2f %% of one core (the start, one block and the picture: %.3f s of CPU)\n",
              100 * (cpu - start.account.cpuSeconds) / (run.wall - start.wall), start.account.cpuSeconds);
  std::printf("peak memory:    %.1f MB\n", run.account.peakMegabytes);
  std::printf("exit status:    %d\n", run.account.status);
  return run.account.status == 0 && start.account.status == 0 ? 0 : 1;
}
