// Both sides of the hand-over work under one lock: the capture copies into the
// block asked for while the analysis waits for it, and never otherwise.
#include "acquisition/hand_over.h"

namespace tonvelle {

bool SampleHandOver::AttendreEchantillons(SampleBlock& Echantillons, std::chrono::milliseconds timeout,
                                          std::stop_token stop) {
  std::unique_lock lock(mutex_);
  DemandeEchantillons = &Echantillons;
  const bool came = handedOver_.wait_for(lock, stop, timeout, [this] { return DemandeEchantillons == nullptr; });
  DemandeEchantillons = nullptr;
  return came;
}

void SampleHandOver::FournirEchantillons(const SampleBlock& Tampon) {
  {
    const std::lock_guard lock(mutex_);
    if (DemandeEchantillons == nullptr) {
      return;
    }
    *DemandeEchantillons = Tampon;
    DemandeEchantillons = nullptr;
  }
  handedOver_.notify_one();
}

}  // namespace tonvelle
