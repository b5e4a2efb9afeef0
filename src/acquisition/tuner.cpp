// The engine's analysis thread, and starting and stopping both threads.
#include "acquisition/tuner.h"

#include "analysis/peak_level.h"

#include <stdexcept>

namespace tonvelle {

Tuner::Tuner(std::unique_ptr<SoundSource> source, LatestBlock& reader, const TunerSettings& settings,
             OutageReport report)
    : reader_(reader),
      blockTimeout_(settings.blockTimeout),
      windowFunction_(kDefaultWindowFunction),
      a4_(kStandardA4),
      pitchMode_(settings.pitchMode),
      gate_(settings.gate),
      handOver_(),
      capture_(handOver_, settings.retryInterval, std::move(report)) {
  SetWindowFunction(settings.windowFunction);
  SetA4(settings.a4);
  capture_.Switch(std::move(source));
}

void Tuner::Start() {
  capture_.Start();
  if (!analyser_.joinable()) {
    analyser_ = std::jthread([this](std::stop_token stop) { Analyse(stop); });
  }
}

void Tuner::Stop() {
  analyser_.request_stop();
  if (analyser_.joinable()) {
    analyser_.join();
  }
  capture_.Stop();
}

void Tuner::SetWindowFunction(std::int32_t windowFunction) {
  if (windowFunction < 0 || windowFunction >= kWindowCount) {
    throw std::out_of_range("no window function " + std::to_string(windowFunction));
  }
  windowFunction_ = windowFunction;
}

void Tuner::SetA4(double a4) {
  if (!(a4 >= kLowestA4 && a4 <= kHighestA4)) {
    throw std::out_of_range("A4 out of range: " + std::to_string(a4));
  }
  a4_ = a4;
}

// The window function, A4, the pitch mode and the gate are read once a block, so
// that a choice made meanwhile never mixes two settings in one block. Each
// block gets a snapshot of its own: the reader may still hold the one before.
// A block the gate holds back keeps its spectrum and lines, but no pitch.
void Tuner::Analyse(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    auto block = std::make_shared<AnalysedBlock>();
    block->captured = handOver_.AttendreEchantillons(block->Echantillons, blockTimeout_, stop);
    if (stop.stop_requested()) {
      break;
    }
    block->results = analysis_.AnalyserBloc(block->Echantillons, windowFunction_.load(), a4_.load(), pitchMode_.load());
    const std::optional<int> gate = gate_.load();
    if (gate && BelowGate(PeakLevel(block->Echantillons), gate)) {
      block->results.SignalExploitable = false;
    }
    reader_.Publish(std::move(block));
  }
}

}  // namespace tonvelle
