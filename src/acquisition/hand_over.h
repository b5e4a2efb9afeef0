// The hand-over of one block of sound at a time from the capture thread to the
// analysis thread: the block Echantillons, the request flag DemandeEchantillons
// and the event EvEchantillons. Blocks are never queued: a buffer that comes
// back while no block is asked for is not handed over.
#pragma once

#include "analysis/pitch_analysis.h"
#include "platform/auto_reset_event.h"

#include <chrono>
#include <mutex>

namespace tonvelle {

class SampleHandOver {
public:
  // `timeout` bounds every wait for a block (5000 ms in the tuner).
  explicit SampleHandOver(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) : timeout_(timeout) {}

  // Analysis side: asks for a block and waits for it, at most `timeout`. Whether
  // it came is not looked at: on a time-out the block stays as it was.
  void AttendreEchantillons();

  // Capture side: hands `Tampon` (1024 bytes) over if a block is asked for;
  // `captured` is false for the block of a silent input, which no device gave.
  void FournirEchantillons(const std::uint8_t* Tampon, bool captured = true);

  // Cuts short a wait of the analysis side, so that its thread can stop.
  void Interrupt() { EvEchantillons.Signal(); }

  // Whether Echantillons, after the last AttendreEchantillons, holds sound a
  // device captured for that cycle: not the block of a silent input, nor the
  // block before, left as it was by a wait that ran out.
  bool BlockWasCaptured() const {
    const std::lock_guard lock(mutex_);
    return blocCapture_;
  }

  // Whether a block is asked for and not yet handed over.
  bool RequestPending() const {
    const std::lock_guard lock(mutex_);
    return DemandeEchantillons;
  }

  // Read by the analysis, and by the display on its behalf, between two calls of
  // AttendreEchantillons. 1024 bytes of 0 until the first hand-over.
  SampleBlock Echantillons{};

private:
  const std::chrono::milliseconds timeout_;
  AutoResetEvent EvEchantillons;
  mutable std::mutex mutex_;
  bool DemandeEchantillons = false;  // set by the analysis side only, cleared by the capture side only
  // A request that outlived its wait may still be answered while the cycle reads
  // Echantillons. Such a late answer goes here, never into the block being read,
  // and the next request takes it at once.
  bool analysisWaiting_ = false;
  bool lateBlockPresent_ = false;
  SampleBlock lateBlock_{};
  bool blocCapture_ = false;
  bool lateBlockCaptured_ = false;
};

}  // namespace tonvelle
