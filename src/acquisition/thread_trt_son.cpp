// The analysis cycle. Each block is drawn before it is analysed and its results
// are shown right after; the display routines run while this thread waits, so
// they never see the analysis half done.
#include "acquisition/thread_trt_son.h"

namespace tonvelle {

TrtSon::TrtSon(MainThread& mainThread, SampleHandOver& transfert, const std::atomic<std::int32_t>& NumFenetrage,
               RoutinesAffichage affichage, double diapason)
    : Thread(mainThread),
      transfert_(transfert),
      NumFenetrage_(NumFenetrage),
      affichage_(std::move(affichage)),
      diapason_(diapason),
      analyse_(std::make_unique<PitchAnalysis>()) {}

// The window function is read once a block, so that a choice made meanwhile
// never mixes two windows in one block.
void TrtSon::Execute() {
  while (!Terminated()) {
    transfert_.AttendreEchantillons();
    Synchronize(affichage_.AfficheSignal);
    analyse_->AnalyserBloc(transfert_.Echantillons, NumFenetrage_.load(std::memory_order_relaxed), diapason_);
    Synchronize(affichage_.AfficheResultats);
  }
}

}  // namespace tonvelle
