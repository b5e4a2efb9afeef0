// The analysis thread TrtSon: it repeats its cycle: ask for a block and wait
// for it, have the main thread draw it, analyse it, have the main thread show
// the results.
#pragma once

#include "acquisition/hand_over.h"
#include "analysis/cents_scale.h"
#include "analysis/pitch_analysis.h"
#include "platform/thread.h"

#include <atomic>
#include <functional>
#include <memory>

namespace tonvelle {

// The two display routines that the cycle has the main thread run; the program
// that starts the threads provides them (the window, the terminal, a test).
struct DisplayRoutines {
  std::function<void()> AfficheSignal;     // draws Echantillons
  std::function<void()> AfficheResultats;  // shows the analysis results
};

class TrtSon final : public Thread {
public:
  // `a4`: the frequency of A4 that the cents scale is tuned to.
  TrtSon(MainThread& mainThread, SampleHandOver& handOver, const std::atomic<std::int32_t>& NumFenetrage,
         DisplayRoutines routines, double a4 = kStandardA4);
  ~TrtSon() override { Stop(); }

  // The analysis results, for the display routines.
  const PitchResults& Results() const { return analysis_->Results(); }

protected:
  void Execute() override;
  void WakeUp() override { handOver_.Interrupt(); }

private:
  SampleHandOver& handOver_;
  const std::atomic<std::int32_t>& NumFenetrage_;
  DisplayRoutines routines_;
  const double a4_;
  const std::unique_ptr<PitchAnalysis> analysis_;
};

}  // namespace tonvelle
