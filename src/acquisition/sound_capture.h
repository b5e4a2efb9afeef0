// The capture: a thread of its own takes the sound of a source block by block
// and offers each block to the hand-over. When the source cannot be reached or
// is lost, it tries again after a pause and carries on by itself once the sound
// is back, saying so in one line when the sound is lost and one more when it is
// back. It stops, starts again and changes source while the analysis runs.
#pragma once

#include "acquisition/hand_over.h"
#include "sound/sound_source.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tonvelle {

// Where the capture tells its outages: one line each, without a line end.
using OutageReport = std::function<void(const std::string& line)>;

// Writes the line on standard error after the program's name.
void ReportOnStandardError(const std::string& line);

// What the capture is doing, for whoever shows it.
struct InputState {
  enum class Kind {
    Stopped,    // not running, or without a source
    Waiting,    // connecting, no sound yet
    Listening,  // sound has come since the last failure
    Outage,     // the last attempt failed, as `failure` says; the next one comes after the pause
  };
  Kind kind = Kind::Stopped;
  std::string source;  // the source's name
  SoundFailure failure;
};

class SoundCapture {
public:
  // `retryInterval` is the pause before each new attempt to reach the sound.
  SoundCapture(SampleHandOver& handOver, std::chrono::milliseconds retryInterval, OutageReport report);
  ~SoundCapture() { Stop(); }
  SoundCapture(const SoundCapture&) = delete;
  SoundCapture& operator=(const SoundCapture&) = delete;

  // Starts capturing from the source held; with none, nothing is captured.
  // A capture that runs already goes on.
  void Start();
  // Returns once the source is disconnected and no longer used. The source
  // stays, for a later Start.
  void Stop();
  // Capture from `source` from now on (none: no sound), running or not as before.
  void Switch(std::unique_ptr<SoundSource> source);

  // From any thread.
  InputState State() const;

private:
  void Record(const std::stop_token& stop);
  void Enter(InputState::Kind kind, const SoundFailure& failure = {});

  SampleHandOver& handOver_;
  const std::chrono::milliseconds retryInterval_;
  const OutageReport report_;
  std::unique_ptr<SoundSource> source_;
  bool started_ = false;  // between Start and Stop, with a source or without
  mutable std::mutex stateMutex_;
  InputState state_;
  std::jthread recorder_;  // last: it ends before the members it uses go
};

}  // namespace tonvelle
