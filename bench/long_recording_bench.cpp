// tonvelle-analyse on a 10-minute 44.1 kHz stereo recording of a steady tone,
// every block usable: the whole program's wall time and its peak memory.
#include "support/run_program.h"
#include "support/sound_files.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <sys/resource.h>

namespace tonvelle::test {
namespace {

void AnalyseTenMinutes(benchmark::State& state) {
  TemporaryDirectory directory;
  const std::string path = directory.File("ten-minutes.wav");
  WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 600, 440});
  for (auto _ : state) {
    const ProgramRun run = RunProgram(TONVELLE_ANALYSE, {"--format", "csv", path});
    if (run.status != 0) {
      state.SkipWithError(run.err.c_str());
      break;
    }
    state.counters["blocks"] = static_cast<double>(LinesOf(run.out).size() - 1);
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(AnalyseTenMinutes)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tonvelle::test

BENCHMARK_MAIN();
