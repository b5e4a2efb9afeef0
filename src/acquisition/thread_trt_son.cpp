// The analysis cycle. Each block is drawn before it is analysed and its results
// are shown right after; the display routines run while this thread waits, so
// they never see the analysis half done.
#include "acquisition/thread_trt_son.h"

namespace tonvelle {

TrtSon::TrtSon(MainThread& mainThread, SampleHandOver& handOver, const std::atomic<std::int32_t>& NumFenetrage,
               DisplayRoutines routines, double a4)
    : Thread(mainThread),
      handOver_(handOver),
      NumFenetrage_(NumFenetrage),
      routines_(std::move(routines)),
      a4_(a4),
      analysis_(std::make_unique<PitchAnalysis>()) {}

// The window function is read once a block, so that a choice made meanwhile
// never mixes two windows in one block.
void TrtSon::Execute() {
  while (!Terminated()) {
    handOver_.AttendreEchantillons();
    Synchronize(routines_.AfficheSignal);
    analysis_->AnalyserBloc(handOver_.Echantillons, NumFenetrage_.load(std::memory_order_relaxed), a4_);
    Synchronize(routines_.AfficheResultats);
  }
}

}  // namespace tonvelle
