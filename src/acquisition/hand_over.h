// The hand-over of one block of sound at a time from the capture to the
// analysis. The analysis asks for a block and waits for it (AttendreEchantillons);
// the capture hands a block over only while one is asked for
// (FournirEchantillons). Blocks are never queued: a block that comes while none
// is asked for is dropped.
#pragma once

#include "analysis/pitch_analysis.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace tonvelle {

class SampleHandOver {
public:
  // Analysis side: asks for a block and waits until the capture hands one over
  // into `Echantillons`, `timeout` runs out or `stop` is requested. True when a
  // block came; otherwise `Echantillons` is left as it was, and the request is
  // withdrawn, so that no late answer ever writes into a block being read.
  bool AttendreEchantillons(SampleBlock& Echantillons, std::chrono::milliseconds timeout, std::stop_token stop);

  // Capture side: copies `Tampon` (one block) into the block asked for, if any.
  void FournirEchantillons(const SampleBlock& Tampon);

private:
  std::mutex mutex_;
  std::condition_variable_any handedOver_;
  // The block being asked for, or none: DemandeEchantillons of the hand-over.
  SampleBlock* DemandeEchantillons = nullptr;
};

}  // namespace tonvelle
