// A sound input whose returns the test decides, and which records every misuse:
// a queued header prepared, queued or released again, or a buffer it still
// holds being read (each queued buffer is filled with kHeld, which must never
// reach the hand-over).
#pragma once

#include "platform/sound_input.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tonvelle::test {

constexpr std::uint8_t kHeld = 0xEE;

class ScriptedDevice : public SoundInput {
public:
  bool Open(const InputFormat& format, AutoResetEvent& notification) override;
  bool Prepare(CaptureBuffer& header) override;
  bool Queue(CaptureBuffer& header) override;
  bool Start() override;
  bool Release(CaptureBuffer& header) override;
  bool Reset() override;
  bool Close() override;

  // Gives the headers `indexes` (0 or 1, in the order first queued) back, the
  // k-th one's buffer filled with `value` + k, and signals once: with two
  // indexes both come back before the single signal.
  void Return(std::vector<int> indexes, std::uint8_t value);
  // Signals without giving any buffer back.
  void SignalWithoutReturn();
  // Waits until header `index` is queued again after `returns` returns of it.
  bool WaitRequeued(int index, int returns);

  std::vector<std::string> Faults();
  std::vector<std::string> Calls();

private:
  int IndexOf(const CaptureBuffer& header) const;
  void Fault(const std::string& what);
  void Log(const std::string& call, const CaptureBuffer& header);

  std::mutex mutex_;
  std::condition_variable changed_;
  AutoResetEvent* notification_ = nullptr;
  CaptureBuffer* headers_[2] = {nullptr, nullptr};
  int queued_[2] = {0, 0};  // how many times each header was queued
  std::vector<std::string> faults_;
  std::vector<std::string> calls_;
};

}  // namespace tonvelle::test
