// The sound input device, in the manner of a wave input: it is opened with a
// format and an event to signal, buffers described by headers are prepared and
// queued, and the device fills the queued buffers in order, returning each one
// (marked done, event signalled) when it is full.
#pragma once

#include "platform/auto_reset_event.h"

#include <atomic>
#include <cstdint>

namespace tonvelle {

struct WaveFormat {
  std::uint16_t wFormatTag = 1;  // PCM
  std::uint16_t nChannels = 1;
  std::uint32_t nSamplesPerSec = 8000;
  std::uint32_t nAvgBytesPerSec = 8000;
  std::uint16_t nBlockAlign = 1;
  std::uint16_t wBitsPerSample = 8;
  std::uint16_t cbSize = 0;
};

// Header flags.
constexpr std::uint32_t WHDR_DONE = 1;      // the device has given the buffer back
constexpr std::uint32_t WHDR_PREPARED = 2;  // prepared, not yet released
constexpr std::uint32_t WHDR_INQUEUE = 16;  // queued on the device

struct WaveHeader {
  std::uint8_t* lpData = nullptr;
  std::uint32_t dwBufferLength = 0;
  std::uint32_t dwBytesRecorded = 0;
  // Written by the device's own thread: it stores the buffer's samples before it
  // sets WHDR_DONE, so whoever sees WHDR_DONE sees the samples.
  std::atomic<std::uint32_t> dwFlags{0};
};

class SoundInput {
public:
  virtual ~SoundInput() = default;

  // Each operation returns true on success; the capture loop may ignore the
  // result, as every operation on a device that is not open does nothing.
  virtual bool Open(const WaveFormat& format, AutoResetEvent& notification) = 0;
  virtual bool PrepareHeader(WaveHeader& header) = 0;
  virtual bool AddBuffer(WaveHeader& header) = 0;
  virtual bool Start() = 0;
  // Releases a header the device has given back; refused while it is queued.
  virtual bool UnprepareHeader(WaveHeader& header) = 0;
  // Stops recording and gives every queued buffer back, marked done; once it has
  // returned, the device writes into no buffer.
  virtual bool Reset() = 0;
  virtual bool Close() = 0;
};

}  // namespace tonvelle
