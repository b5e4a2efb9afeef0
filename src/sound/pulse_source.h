// Sound from a PulseAudio server (which PipeWire desktops also serve) through
// the asynchronous API: a record stream of unsigned 8-bit, 8000 Hz, one channel,
// from the default source or a named one, captured in blocks of any size. Every wait
// (for the server, for the stream, for sound) can be cut short by Interrupt.
#pragma once

#include "sound/sound_source.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pa_stream;

namespace tonvelle {

class PulseClient;

// How long a server may take to answer what a running server answers at once;
// one that answers nothing for longer (stopped, or on a hung machine) counts as
// unreachable.
constexpr std::chrono::milliseconds kAnswerTimeout{5000};

class PulseSource : public SoundSource {
public:
  // An empty name stands for the server's default source. A server that
  // answers nothing, and sends no sound either, for `answerTimeout` counts as
  // unreachable, while connecting and while capturing.
  explicit PulseSource(std::string sourceName, std::chrono::milliseconds answerTimeout = kAnswerTimeout);
  ~PulseSource() override;
  PulseSource(const PulseSource&) = delete;
  PulseSource& operator=(const PulseSource&) = delete;

  bool Connect(SoundFailure& failure) override;
  bool Capture(std::uint8_t* samples, std::size_t count, SoundFailure& failure) override;
  void Disconnect() override;
  void Interrupt() override;
  void Resume() override;
  std::string Name() const override;

private:
  // False, with the failure, when the server lacks the source, fails, or the
  // wait is interrupted.
  bool SourceExists(SoundFailure& failure);
  bool ConnectStream(SoundFailure& failure);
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

// Asking the server for its sources, in a way that another thread can cut
// short; each listing has a connection of its own, released whatever happens.
class PulseSourceList {
public:
  explicit PulseSourceList(std::chrono::milliseconds answerTimeout = kAnswerTimeout);
  ~PulseSourceList();
  PulseSourceList(const PulseSourceList&) = delete;
  PulseSourceList& operator=(const PulseSourceList&) = delete;

  // The sources that the server offers, the default one marked, in `sources`;
  // false, with the failure, when the server cannot be reached or when interrupted.
  bool List(std::vector<PulseSourceInfo>& sources, SoundFailure& failure);
  // From any thread: ends List, now or whenever it is called.
  void Interrupt();

private:
  // Asks the connected server.
  bool Ask(std::vector<PulseSourceInfo>& sources, SoundFailure& failure);

  std::unique_ptr<PulseClient> client_;
};

}  // namespace tonvelle
