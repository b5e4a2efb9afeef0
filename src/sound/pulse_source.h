// Sound from a PulseAudio server (which PipeWire desktops also serve) through
// the asynchronous API: a record stream of unsigned 8-bit, 8000 Hz, one channel,
// from the default source or a named one, captured in blocks of any size. Every wait
// (for the server, for the stream, for sound) can be cut short by Interrupt.
#pragma once

#include "sound/sound_source.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pa_stream;

namespace tonvelle {

class PulseClient;

// The reason Connect gives when the server has no source of the name asked for.
constexpr const char* kNoSuchSource = "no such sound source";

class PulseSource : public SoundSource {
public:
  // An empty name stands for the server's default source.
  explicit PulseSource(std::string sourceName);
  ~PulseSource() override;
  PulseSource(const PulseSource&) = delete;
  PulseSource& operator=(const PulseSource&) = delete;

  bool Connect(std::string& reason) override;
  bool Capture(std::uint8_t* samples, std::size_t count, std::string& reason) override;
  void Disconnect() override;
  void Interrupt() override;
  void Resume() override;
  std::string Name() const override;

private:
  // False, with the reason, when the server fails or the wait is interrupted.
  bool SourceExists(std::string& reason);
  bool ConnectStream(std::string& reason);
  // Holds the next wait back until `wanted` samples can have been recorded.
  void HoldUntilRecorded(std::size_t wanted);

  std::string sourceName_;
  std::unique_ptr<PulseClient> client_;
  pa_stream* stream_ = nullptr;
  // What the last fragment held beyond the samples asked for, kept for the next capture.
  std::vector<std::uint8_t> leftOver_;
};

struct PulseSourceInfo {
  std::string name;
  std::string description;
  bool isDefault = false;
  bool operator==(const PulseSourceInfo&) const = default;
};

// Asking the server for its sources, in a way that another thread can cut short.
class PulseSourceList {
public:
  PulseSourceList();
  ~PulseSourceList();
  PulseSourceList(const PulseSourceList&) = delete;
  PulseSourceList& operator=(const PulseSourceList&) = delete;

  // The sources that the server offers, the default one marked; throws
  // std::runtime_error when the server cannot be reached or when interrupted.
  std::vector<PulseSourceInfo> List();
  // From any thread: ends List, now or whenever it is called.
  void Interrupt();

private:
  std::unique_ptr<PulseClient> client_;
};

}  // namespace tonvelle
