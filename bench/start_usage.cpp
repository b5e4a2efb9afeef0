// How much CPU tonvelle-analyse takes from its start to its end when it has
// little to do, against `sox --version`, a sound tool that does nothing: for
// --version, a WAV of one block at 8000 Hz (the tuner's own 8-bit samples),
// the same naming its software as ffmpeg's WAVs do, and one at 44.1 kHz,
// 16-bit stereo, which needs the resampler. Each is run
// in PAIRS pairs interleaved with sox, RUNS runs a side, and the median of the
// pairs' ratios is printed against the target of 1.5. The CPU time is the
// kernel's account of each ended process (wait4).
// Usage: start_usage [PAIRS [RUNS]]
#include "support/median.h"
#include "support/run_program.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tonvelle::test;

// The CPU seconds of `runs` runs of `program`.
double CpuOf(const std::string& program, const std::vector<std::string>& arguments, int runs) {
  double cpu = 0;
  for (int run = 0; run < runs; ++run) {
    const EndedProgram ended = WaitForEnd(Spawn(program, arguments, "/dev/null", "/dev/null"));
    if (ended.status != 0) {
      std::fprintf(stderr, "start_usage: %s failed\n", program.c_str());
      std::exit(1);
    }
    cpu += ended.cpuSeconds;
  }
  return cpu;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 9;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 30;
  TemporaryDirectory directory;
  const std::string own = directory.File("one-block-8k.wav");
  const std::string cd = directory.File("one-block-44k.wav");
  WriteToneFile(own, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 1024 / 8000.0, 440});
  const std::string named = directory.File("one-block-8k-named.wav");
  WriteToneFile(cd, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1024 / 8000.0, 440});
  WriteToneFile(named, {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 1024 / 8000.0, 440, 0.5, "Lavf59.27.100"});
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"--version", {"--version"}},
      {"a WAV of one block at 8000 Hz", {own}},
      {"the same, naming its software", {named}},
      {"a WAV of one block at 44.1 kHz", {cd}},
  };
  CpuOf("sox", {"--version"}, 1);
  bool met = true;
  for (const auto& [what, arguments] : cases) {
    std::vector<double> ratios;
    std::vector<double> times;
    for (int pair = 0; pair < pairs; ++pair) {
      const double ours = CpuOf(TONVELLE_ANALYSE, arguments, runs);
      const double sox = CpuOf("sox", {"--version"}, runs);
      ratios.push_back(ours / sox);
      times.push_back(ours / runs);
    }
    const double ratio = Median(ratios);
    met = met && ratio <= 1.5;
    std::printf("%-32s %.2f ms of CPU, %.2f times sox --version (median of %d pairs, %.2f to %.2f; target at most 1.5)\n",
                what, 1e3 * Median(times), ratio, pairs, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  }
  return met ? 0 : 1;
}
