// The two sides of the hand-over. A mutex keeps the writer of the block and its
// readers apart in every case, the late answer to a timed-out request included;
// the event wakes the analysis side.
#include "acquisition/hand_over.h"

#include <algorithm>

namespace tonvelle {

void SampleHandOver::AttendreEchantillons() {
  {
    const std::lock_guard lock(mutex_);
    if (blocTardifPresent_) {
      // The answer to the previous, timed-out request came meanwhile: this cycle
      // works on it without waiting, and its signal is consumed with it.
      Echantillons = blocTardif_;
      blocCapture_ = blocTardifCapture_;
      blocTardifPresent_ = false;
      EvEchantillons.WaitForSingleObject(std::chrono::milliseconds(0));
      return;
    }
    DemandeEchantillons = true;
    analyseEnAttente_ = true;
  }
  EvEchantillons.WaitForSingleObject(attente_);
  const std::lock_guard lock(mutex_);
  analyseEnAttente_ = false;
  if (DemandeEchantillons) {
    blocCapture_ = false;  // no answer: the block stays as it was
  } else {
    // Answered, perhaps just after the wait ran out: its signal must not wake
    // the next request before its own block.
    EvEchantillons.WaitForSingleObject(std::chrono::milliseconds(0));
  }
}

void SampleHandOver::FournirEchantillons(const std::uint8_t* Tampon, bool sonCapture) {
  const std::lock_guard lock(mutex_);
  if (!DemandeEchantillons) {
    return;
  }
  SampleBlock& destination = analyseEnAttente_ ? Echantillons : blocTardif_;
  std::copy_n(Tampon, destination.size(), destination.begin());
  (analyseEnAttente_ ? blocCapture_ : blocTardifCapture_) = sonCapture;
  blocTardifPresent_ = !analyseEnAttente_;
  DemandeEchantillons = false;
  EvEchantillons.SetEvent();
}

}  // namespace tonvelle
