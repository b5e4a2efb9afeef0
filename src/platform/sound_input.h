// The sound input device: it is opened with a format and an event to signal,
// buffers are prepared and queued on it, and it fills the queued buffers in
// order, returning each one (marked returned, the event signalled) when it is
// full.
#pragma once

#include "analysis/pitch_analysis.h"
#include "platform/auto_reset_event.h"

#include <atomic>
#include <cstdint>

namespace tonvelle {

// The format of the sound a device is opened for; the tuner's own by default:
// unsigned 8-bit samples, one channel, kSampleRate a second.
struct InputFormat {
  int channels = 1;
  int sampleRate = kSampleRate;
  int bitsPerSample = 8;
  bool operator==(const InputFormat&) const = default;
};

// The states of a buffer, as bits of CaptureBuffer::state.
constexpr std::uint32_t kReturned = 1;  // the device has given the buffer back
constexpr std::uint32_t kPrepared = 2;  // prepared, not yet released
constexpr std::uint32_t kQueued = 16;   // queued on the device

struct CaptureBuffer {
  std::uint8_t* data = nullptr;
  std::uint32_t capacity = 0;
  std::uint32_t filled = 0;
  // Written by the device's own thread: it stores the buffer's samples before it
  // sets kReturned, so whoever sees kReturned sees the samples.
  std::atomic<std::uint32_t> state{0};
};

class SoundInput {
public:
  virtual ~SoundInput() = default;

  // Each operation returns true on success; the capture loop may ignore the
  // result, as every operation on a device that is not open does nothing.
  virtual bool Open(const InputFormat& format, AutoResetEvent& notification) = 0;
  virtual bool Prepare(CaptureBuffer& header) = 0;
  virtual bool Queue(CaptureBuffer& header) = 0;
  virtual bool Start() = 0;
  // Releases a header the device has given back; refused while it is queued.
  virtual bool Release(CaptureBuffer& header) = 0;
  // Stops recording and gives every queued buffer back, marked done; once it has
  // returned, the device writes into no buffer.
  virtual bool Reset() = 0;
  virtual bool Close() = 0;
};

}  // namespace tonvelle
