// The cost of analysing one block, whole and step by step, in both pitch
// modes, beside the fine search's former direct form, FFTW's real transform of
// a block and the least a usable block can cost, with the ratios between them.
#include "analysis/blocks.h"
#include "analysis/direct_fine_search.h"
#include "analysis/fixed_format.h"
#include "analysis/vector_clones.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace tonvelle::test {
namespace {

const SampleBlock kUsable = SinesBlock({{440, 100}});
const SampleBlock kUnusable = NoiseBlock(30, 1);
// A low E string whose fundamental is weaker than its second and third harmonics.
const SampleBlock kLowString = SinesBlock({{82.41, 10}, {164.81, 40}, {247.22, 30}, {329.63, 15}, {412.03, 8}});

// Analyses `block` again and again in `mode`.
void AnalyseOver(benchmark::State& state, const SampleBlock& block, PitchMode mode) {
  Analyser analyser;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        analyser.analysis->AnalyserBloc(block, kDefaultWindowFunction, kStandardA4, mode).SignalExploitable);
  }
}

void AnalyserBlocUsable(benchmark::State& state) { AnalyseOver(state, kUsable, PitchMode::Lowest); }
BENCHMARK(AnalyserBlocUsable);
void AnalyserBlocUnusable(benchmark::State& state) { AnalyseOver(state, kUnusable, PitchMode::Lowest); }
BENCHMARK(AnalyserBlocUnusable);
void AnalyserBlocLowString(benchmark::State& state) { AnalyseOver(state, kLowString, PitchMode::Lowest); }
BENCHMARK(AnalyserBlocLowString);
// The same blocks read in the harmonic mode.
void HarmonicUsable(benchmark::State& state) { AnalyseOver(state, kUsable, PitchMode::Harmonic); }
BENCHMARK(HarmonicUsable);
void HarmonicLowString(benchmark::State& state) { AnalyseOver(state, kLowString, PitchMode::Harmonic); }
BENCHMARK(HarmonicLowString);

// Making an analysis is preparing its tables.
void PreparerTables(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::make_unique<PitchAnalysis>());
  }
}
BENCHMARK(PreparerTables);

void CalculerSpectre(benchmark::State& state) {
  Analyser analyser;
  for (auto _ : state) {
    analyser.analysis->CalculerSpectre(kUsable, kDefaultWindowFunction);
    benchmark::DoNotOptimize(analyser.analysis->Results().SpectreMax);
  }
}
BENCHMARK(CalculerSpectre);

void ChercherRaies(benchmark::State& state) {
  Analyser analyser;
  analyser.analysis->CalculerSpectre(kUsable, kDefaultWindowFunction);
  for (auto _ : state) {
    analyser.analysis->ChercherRaies();
    benchmark::DoNotOptimize(analyser.analysis->Results().NbRaies);
  }
}
BENCHMARK(ChercherRaies);

void CalculerCents(benchmark::State& state) {
  Analyser analyser;
  analyser.analysis->CalculerSpectre(kUsable, kDefaultWindowFunction);
  analyser.analysis->ChercherRaies();
  for (auto _ : state) {
    analyser.analysis->CalculerCents(kStandardA4);
    benchmark::DoNotOptimize(analyser.analysis->Results().CentsPrecis);
  }
}
BENCHMARK(CalculerCents);

// The fine search in the direct form it replaced, on the same block.
void CalculerCentsDirect(benchmark::State& state) {
  Analyser analyser;
  analyser.analysis->CalculerSpectre(kUsable, kDefaultWindowFunction);
  analyser.analysis->ChercherRaies();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchDirectly(*analyser.analysis).CentsPrecis);
  }
}
BENCHMARK(CalculerCentsDirect);

// The numbers of one usable block as tonvelle-analyse prints them: the pitch's
// frequency, its line's frequency and the peak level.
void FormatBlockNumbers(benchmark::State& state) {
  Analyser analyser;
  const PitchResults& a = analyser.Analyse(kUsable, kDefaultWindowFunction);
  const double level = 20 * std::log10(100 / 128.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFixed(ReadoutFrequency(a.CentsPrecis, a.A4), 2, 0));
    benchmark::DoNotOptimize(FormatFixed(LineFrequency(a.PosRaies[1]), 1, 0));
    benchmark::DoNotOptimize(FormatFixed(level, 1, 0));
  }
}
BENCHMARK(FormatBlockNumbers);

// The peer: FFTW's real transform of 1024 points, its plan measured once.
void FftwRealTransform(benchmark::State& state) {
  double* input = fftw_alloc_real(kBlockSize);
  fftw_complex* output = fftw_alloc_complex(kBlockSize / 2 + 1);
  const fftw_plan plan = fftw_plan_dft_r2c_1d(kBlockSize, input, output, FFTW_MEASURE);
  for (int n = 0; n < kBlockSize; ++n) {
    input[n] = kUsable[n] - 128.0;
  }
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(output[1][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(output);
  fftw_free(input);
}
BENCHMARK(FftwRealTransform);

// What a usable block cannot cost less than: the window, FFTW's real
// transform, and the 21 probes' 1024 complex multiply-adds each against
// cosines and sines worked out beforehand, in vector registers across the probes.
TONVELLE_VECTOR_CLONES
void ProbeByTables(const double* __restrict signal, const double* __restrict cosines,
                   const double* __restrict sines, double* __restrict magnitudes) {
  double Sc[kProbes] = {};
  double Ss[kProbes] = {};
  for (int n = 0; n < kBlockSize; ++n) {
    for (int p = 0; p < kProbes; ++p) {
      Sc[p] += cosines[n * kProbes + p] * signal[n];
      Ss[p] += sines[n * kProbes + p] * signal[n];
    }
  }
  for (int p = 0; p < kProbes; ++p) {
    magnitudes[p] = std::sqrt(Sc[p] * Sc[p] + Ss[p] * Ss[p]);
  }
}

void UsableBlockFloor(benchmark::State& state) {
  const PitchAnalysis tables;
  const std::array<double, kBlockSize>& window = tables.Fenetres()[kDefaultWindowFunction];
  std::vector<double> cosines(kBlockSize * kProbes);
  std::vector<double> sines(kBlockSize * kProbes);
  for (int n = 0; n < kBlockSize; ++n) {
    for (int p = 0; p < kProbes; ++p) {
      const double theta = 2 * std::numbers::pi * 440 * std::exp2((p - kProbeReach) / 1200.0) * n / kSampleRate;
      cosines[n * kProbes + p] = std::cos(theta);
      sines[n * kProbes + p] = std::sin(theta);
    }
  }
  double* input = fftw_alloc_real(kBlockSize);
  fftw_complex* output = fftw_alloc_complex(kBlockSize / 2 + 1);
  const fftw_plan plan = fftw_plan_dft_r2c_1d(kBlockSize, input, output, FFTW_MEASURE);
  double magnitudes[kProbes];
  for (auto _ : state) {
    for (int n = 0; n < kBlockSize; ++n) {
      input[n] = (kUsable[n] - 128) * window[n];
    }
    fftw_execute(plan);
    ProbeByTables(input, cosines.data(), sines.data(), magnitudes);
    benchmark::DoNotOptimize(output[1][0]);
    benchmark::DoNotOptimize(magnitudes[0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(output);
  fftw_free(input);
}
BENCHMARK(UsableBlockFloor);

// Reports as the console does, and keeps each benchmark's median over its
// repetitions for the ratios, so that a moment of load on the machine does not
// decide them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  // Prints each ratio against its target; false if one is missed.
  bool PrintRatios() const {
    struct Ratio {
      const char* what;
      const char* numerator;
      const char* denominator;
      double target;
      bool atLeast;
    };
    const Ratio ratios[] = {
        {"fine search, direct form / resonators", "CalculerCentsDirect", "CalculerCents", 10, true},
        {"usable block / its floor", "AnalyserBlocUsable", "UsableBlockFloor", 2.5, false},
        {"usable block / FFTW real transform", "AnalyserBlocUsable", "FftwRealTransform", 30, false},
        {"unusable block / FFTW real transform", "AnalyserBlocUnusable", "FftwRealTransform", 10, false},
        {"usable block, harmonic / lowest", "HarmonicUsable", "AnalyserBlocUsable", 3, false},
        {"low string, harmonic / lowest", "HarmonicLowString", "AnalyserBlocLowString", 3, false},
    };
    bool met = true;
    std::printf("\n");
    for (const Ratio& ratio : ratios) {
      const auto numerator = times_.find(ratio.numerator);
      const auto denominator = times_.find(ratio.denominator);
      if (numerator == times_.end() || denominator == times_.end()) {
        continue;  // left out by --benchmark_filter
      }
      const double value = numerator->second / denominator->second;
      const bool ok = ratio.atLeast ? value >= ratio.target : value <= ratio.target;
      met = met && ok;
      std::printf("%-40s %7.2f  (target %s %g: %s)\n", ratio.what, value, ratio.atLeast ? ">=" : "<=", ratio.target,
                  ok ? "met" : "MISSED");
    }
    return met;
  }

private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace tonvelle::test

// Unless told otherwise, every benchmark runs nine times, the repetitions of
// all of them interleaved in random order, and only their aggregates are shown.
int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  const bool repetitionsGiven = std::any_of(arguments.begin() + 1, arguments.end(), [](const char* argument) {
    return std::string_view(argument).starts_with("--benchmark_repetitions");
  });
  std::string repetitions = "--benchmark_repetitions=9";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  if (!repetitionsGiven) {
    arguments.insert(arguments.begin() + 1, {repetitions.data(), interleaving.data(), aggregates.data()});
  }
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  tonvelle::test::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.PrintRatios() ? 0 : 1;
}
