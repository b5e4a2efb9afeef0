// A sound input device over a sound source: its own thread takes the sound and
// fills the queued buffers in order; while no buffer is queued the sound is
// dropped, as a real device drops it. When the source cannot be reached or is
// lost, the device tries again every 2 seconds and carries on by itself once the
// sound is back, saying so in one line on standard error when the sound is
// lost and one more when it is back.
#pragma once

#include "platform/sound_input.h"
#include "platform/sound_source.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace tonvelle {

class CaptureDevice : public SoundInput {
public:
  // Without a source the device is absent: opening it fails.
  explicit CaptureDevice(std::unique_ptr<SoundSource> source);
  ~CaptureDevice() override;

  bool Open(const InputFormat& format, AutoResetEvent& notification) override;
  bool Prepare(CaptureBuffer& header) override;
  bool Queue(CaptureBuffer& header) override;
  bool Start() override;
  bool Release(CaptureBuffer& header) override;
  bool Reset() override;
  bool Close() override;

private:
  void Record();
  // Stores freshly captured samples into the queued buffers, returning the full ones.
  void Deliver(const std::uint8_t* samples, std::size_t count);
  // After a loss: the queued buffers start again empty, so that no sound from
  // before the loss is ever returned.
  void EmptyQueuedBuffers();
  bool Stopping();
  // Sleeps for the time between two attempts to reach the sound; false when stopping.
  bool PauseBeforeRetry();
  static void Report(const std::string& line);

  std::unique_ptr<SoundSource> source_;
  std::mutex mutex_;
  std::condition_variable stopRequested_;
  bool open_ = false;
  bool stopping_ = false;
  AutoResetEvent* notification_ = nullptr;
  std::deque<CaptureBuffer*> queue_;
  std::thread recorder_;
};

}  // namespace tonvelle
