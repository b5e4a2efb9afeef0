// Runs the tuner for 30 s on a steady 440 Hz recording, without a display, and
// reports what it took: its CPU time per second over the whole run and while it
// runs, its peak memory (the kernel's account of the ended process), and how
// many blocks it showed against the 7.8125 a second that arrive, in the
// design's view or the needle view.
// "While it runs" is read from the process's CPU clock, which counts every
// thread, ended ones too, at 3 s after the start and 3 s before the end: the
// start (Qt, fonts, the first pictures) and the picture written at the end are
// left out, and nothing is estimated from another run.
// Usage: tuner_usage [SECONDS [spectrum|needle]]   (SECONDS at least 10)
#include "support/run_program.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace tonvelle::test;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kMargin{3};

struct Reading {
  Clock::time_point when;
  double cpuSeconds = 0;
};

// The CPU time the running process has taken so far, or nothing if it has ended.
std::optional<Reading> ReadCpu(pid_t tuner) {
  clockid_t clock{};
  timespec cpu{};
  if (::clock_getcpuclockid(tuner, &clock) != 0 || ::clock_gettime(clock, &cpu) != 0) {
    return std::nullopt;
  }
  return Reading{Clock::now(), static_cast<double>(cpu.tv_sec) + cpu.tv_nsec * 1e-9};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const std::string view = argc > 2 ? argv[2] : "spectrum";
  if (seconds < 10) {
    std::fprintf(stderr, "tuner_usage: a run of at least 10 s\n");
    return 2;
  }
  const long long blocks = static_cast<long long>(seconds * 8000 / 1024);
  TemporaryDirectory directory;
  const std::string tone = directory.File("a440.wav");
  WriteToneFile(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10, 440});
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const Clock::time_point started = Clock::now();
  const pid_t tuner = Spawn(TONVELLE_WINDOW,
                            {"--input", tone, "--view", view, "--screenshot", directory.File("window.png"),
                             "--blocks", std::to_string(blocks)},
                            directory.File("out"), directory.File("err"));
  std::this_thread::sleep_until(started + kMargin);
  const std::optional<Reading> first = ReadCpu(tuner);
  std::this_thread::sleep_until(started + std::chrono::duration<double>(seconds) - kMargin);
  const std::optional<Reading> last = ReadCpu(tuner);
  const EndedProgram account = WaitForEnd(tuner);
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();

  std::printf("blocks shown:   %lld in %.2f s (%.2f a second; 7.81 arrive a second)\n", blocks, wall, blocks / wall);
  std::printf("CPU:            %.2f s, %.2f %% of one core over the whole run\n", account.cpuSeconds,
              100 * account.cpuSeconds / wall);
  if (first && last) {
    const double span = std::chrono::duration<double>(last->when - first->when).count();
    const double running = (last->cpuSeconds - first->cpuSeconds) / span;
    std::printf("while it runs:  %.2f %% of one core (from %lld s after the start to %lld s before the end)\n",
                100 * running, static_cast<long long>(kMargin.count()), static_cast<long long>(kMargin.count()));
    std::printf("the start and the picture at the end: %.3f s of CPU beyond that\n",
                account.cpuSeconds - running * wall);
  } else {
    std::printf("while it runs:  not read, the tuner ended early\n");
  }
  std::printf("peak memory:    %.1f MB\n", account.peakMegabytes);
  std::printf("exit status:    %d\n", account.status);
  return account.status == 0 && first && last ? 0 : 1;
}
