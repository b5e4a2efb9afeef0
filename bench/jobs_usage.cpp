// How much CPU tonvelle-analyse takes on many short recordings with the
// default number of jobs (one per core) against one job: FILES recordings of
// 3 s each (200 by default), 16-bit mono WAVs at 8000 Hz and the same at
// 44.1 kHz, which need the resampler. Each is run in PAIRS interleaved pairs
// of the two, and the median of the pairs' ratios is printed against the
// target of 1.2, with each side's median CPU and wall time. The CPU time is
// the kernel's account of each ended process (wait4); both sides' output must
// be the same byte for byte, or the measure fails.
// Usage: jobs_usage [PAIRS [FILES]]
#include "support/median.h"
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

struct Measured {
  double cpu = 0;
  double wall = 0;
};

// One run of tonvelle-analyse with `jobs` before the files; its output goes to `out`.
Measured Run(const std::vector<std::string>& jobs, const std::vector<std::string>& files, const std::string& out) {
  std::vector<std::string> arguments = jobs;
  arguments.insert(arguments.end(), files.begin(), files.end());
  const auto started = std::chrono::steady_clock::now();
  const EndedProgram ended = WaitForEnd(Spawn(TONVELLE_ANALYSE, arguments, out, "/dev/null"));
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
  if (ended.status != 0) {
    std::fprintf(stderr, "jobs_usage: tonvelle-analyse failed\n");
    std::exit(1);
  }
  return {ended.cpuSeconds, wall.count()};
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 15;
  const int count = argc > 2 ? std::atoi(argv[2]) : 200;
  TemporaryDirectory directory;
  bool met = true;
  for (const int rate : {8000, 44100}) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      files.push_back(directory.File(std::to_string(rate) + "-" + std::to_string(i) + ".wav"));
      WriteToneFile(files.back(), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 1, 3.0, 110.0 + i});
    }
    const std::string one = directory.File("one-job.out");
    const std::string many = directory.File("default-jobs.out");
    Run({"-j", "1"}, files, one);
    Run({}, files, many);
    std::vector<double> ratios;
    std::vector<double> oneCpu, manyCpu, oneWall, manyWall;
    for (int pair = 0; pair < pairs; ++pair) {
      const Measured alone = Run({"-j", "1"}, files, one);
      const Measured side = Run({}, files, many);
      if (ReadFile(one) != ReadFile(many)) {
        std::fprintf(stderr, "jobs_usage: the default jobs and one job gave different results\n");
        return 1;
      }
      ratios.push_back(side.cpu / alone.cpu);
      oneCpu.push_back(alone.cpu);
      manyCpu.push_back(side.cpu);
      oneWall.push_back(alone.wall);
      manyWall.push_back(side.wall);
    }
    const double ratio = Median(ratios);
    met = met && ratio <= 1.2;
    std::printf("%d files of 3 s at %d Hz: the default jobs %.3f s of CPU (%.3f s wall), one job %.3f s (%.3f s "
                "wall); %.2f times the CPU (median of %d pairs, %.2f to %.2f; target at most 1.2)\n",
                count, rate, Median(manyCpu), Median(manyWall), Median(oneCpu), Median(oneWall), ratio, pairs,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  }
  return met ? 0 : 1;
}
