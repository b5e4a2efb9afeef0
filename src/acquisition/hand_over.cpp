// The two sides of the hand-over. A mutex keeps the writer of the block and its
// readers apart in every case, the late answer to a timed-out request included;
// the event wakes the analysis side.
#include "acquisition/hand_over.h"

#include <algorithm>

namespace tonvelle {

void SampleHandOver::AttendreEchantillons() {
  {
    const std::lock_guard lock(mutex_);
    if (lateBlockPresent_) {
      // The answer to the previous, timed-out request came meanwhile: this cycle
      // works on it without waiting, and its signal is consumed with it.
      Echantillons = lateBlock_;
      blocCapture_ = lateBlockCaptured_;
      lateBlockPresent_ = false;
      EvEchantillons.Wait(std::chrono::milliseconds(0));
      return;
    }
    DemandeEchantillons = true;
    analysisWaiting_ = true;
  }
  EvEchantillons.Wait(timeout_);
  const std::lock_guard lock(mutex_);
  analysisWaiting_ = false;
  if (DemandeEchantillons) {
    blocCapture_ = false;  // no answer: the block stays as it was
  } else {
    // Answered, perhaps just after the wait ran out: its signal must not wake
    // the next request before its own block.
    EvEchantillons.Wait(std::chrono::milliseconds(0));
  }
}

void SampleHandOver::FournirEchantillons(const std::uint8_t* Tampon, bool captured) {
  const std::lock_guard lock(mutex_);
  if (!DemandeEchantillons) {
    return;
  }
  SampleBlock& destination = analysisWaiting_ ? Echantillons : lateBlock_;
  std::copy_n(Tampon, destination.size(), destination.begin());
  (analysisWaiting_ ? blocCapture_ : lateBlockCaptured_) = captured;
  lateBlockPresent_ = !analysisWaiting_;
  DemandeEchantillons = false;
  EvEchantillons.Signal();
}

}  // namespace tonvelle
