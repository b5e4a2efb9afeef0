// The capture thread Ecoute: owns the sound input, keeps two buffers of 1024
// bytes queued on it and offers each buffer that comes back to the hand-over
// before queuing it again.
#pragma once

#include "acquisition/hand_over.h"
#include "platform/sound_input.h"
#include "platform/thread.h"

#include <array>
#include <chrono>

namespace tonvelle {

class Ecoute final : public Thread {
public:
  // `timeout` bounds the wait for a buffer (5000 ms in the tuner).
  Ecoute(MainThread& mainThread, SampleHandOver& handOver, SoundInput& device,
         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  ~Ecoute() override { Stop(); }

protected:
  void Execute() override;
  void WakeUp() override { EvTampons.Signal(); }

private:
  // One pass of the capture loop, after one wake-up.
  void Passe(bool signalled);

  SampleHandOver& handOver_;
  SoundInput& device_;
  const std::chrono::milliseconds timeout_;
  AutoResetEvent EvTampons;
  std::array<std::uint8_t, 2 * 1024> Tampons{};
  std::array<CaptureBuffer, 2> headers_;
  std::int32_t NumTampon = 0;
};

}  // namespace tonvelle
