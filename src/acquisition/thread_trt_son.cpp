// The analysis cycle. Each block is drawn before it is analysed and its results
// are shown right after; the display routines run while this thread waits, so
// they never see the analysis half done.
#include "acquisition/thread_trt_son.h"

namespace tonvelle {

TrtSon::TrtSon(MainThread& mainThread, SampleHandOver& transfert, const std::atomic<std::int32_t>& NumFenetrage,
               RoutinesAffichage affichage, double diapason)
    : Thread(mainThread),
      transfert_(transfert),
      affichage_(std::move(affichage)),
      analyse_(std::make_unique<PitchAnalysis>(transfert.Echantillons, NumFenetrage)) {
  analyse_->Diapason = diapason;
}

void TrtSon::Execute() {
  analyse_->PreparerTables();
  while (!Terminated()) {
    transfert_.AttendreEchantillons();
    Synchronize(affichage_.AfficheSignal);
    analyse_->AnalyserBloc();
    Synchronize(affichage_.AfficheResultats);
  }
}

}  // namespace tonvelle
