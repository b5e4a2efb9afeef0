// The cost of analysing one block, whole and step by step, beside the floor that
// the fine pitch search sets: its 21 × 1024 cosine and sine evaluations.
#include "analysis/blocks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace tonvelle::test {
namespace {

const SampleBlock kUsable = SinesBlock({{440, 100}});
const SampleBlock kUnusable = NoiseBlock(30, 1);

void AnalyserBlocUsable(benchmark::State& state) {
  Analyser analyser;
  analyser.Echantillons = kUsable;
  for (auto _ : state) {
    analyser.analysis->AnalyserBloc();
    benchmark::DoNotOptimize(analyser.analysis->CentsPrecis);
  }
}
BENCHMARK(AnalyserBlocUsable);

void AnalyserBlocUnusable(benchmark::State& state) {
  Analyser analyser;
  analyser.Echantillons = kUnusable;
  for (auto _ : state) {
    analyser.analysis->AnalyserBloc();
    benchmark::DoNotOptimize(analyser.analysis->SignalExploitable);
  }
}
BENCHMARK(AnalyserBlocUnusable);

void PreparerTables(benchmark::State& state) {
  Analyser analyser;
  for (auto _ : state) {
    analyser.analysis->PreparerTables();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PreparerTables);

void CalculerSpectre(benchmark::State& state) {
  Analyser analyser;
  analyser.Echantillons = kUsable;
  for (auto _ : state) {
    analyser.analysis->CalculerSpectre();
    benchmark::DoNotOptimize(analyser.analysis->SpectreMax);
  }
}
BENCHMARK(CalculerSpectre);

void ChercherRaies(benchmark::State& state) {
  Analyser analyser;
  analyser.Echantillons = kUsable;
  analyser.analysis->CalculerSpectre();
  for (auto _ : state) {
    analyser.analysis->ChercherRaies();
    benchmark::DoNotOptimize(analyser.analysis->NbRaies);
  }
}
BENCHMARK(ChercherRaies);

void CalculerCents(benchmark::State& state) {
  Analyser analyser;
  analyser.Echantillons = kUsable;
  analyser.analysis->CalculerSpectre();
  analyser.analysis->ChercherRaies();
  for (auto _ : state) {
    analyser.analysis->CalculerCents();
    benchmark::DoNotOptimize(analyser.analysis->CentsPrecis);
  }
}
BENCHMARK(CalculerCents);

// The floor: the same 21 × 1024 angles, their cosines and sines and nothing else.
void ProbeTrigonometryFloor(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int t = -10; t <= 10; ++t) {
      const double pulsation = 2 * std::numbers::pi * (440 + t * 0.25);
      for (int n = 0; n < kBlockSize; ++n) {
        const double theta = pulsation * n / kSampleRate;
        sum += std::cos(theta) + std::sin(theta);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ProbeTrigonometryFloor);

}  // namespace
}  // namespace tonvelle::test

BENCHMARK_MAIN();
