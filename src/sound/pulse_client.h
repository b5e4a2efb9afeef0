// A connection to a PulseAudio server, driven by the thread that waits on it:
// the client's main loop runs only inside the waits below, on the caller's
// thread, so that nothing wakes while nobody waits. Every wait ends when what it
// waits for has happened, when the server fails, or when Interrupt is called
// from another thread.
#pragma once

#include "base/event_counter.h"
#include "sound/sound_source.h"

#include <poll.h>
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace tonvelle {

class PulseClient {
public:
  // A server that has stopped (SIGSTOP, a hung machine) keeps the connection
  // open and never answers: what a running server answers at once is waited
  // for `answerTimeout` at most.
  explicit PulseClient(std::chrono::milliseconds answerTimeout);
  ~PulseClient();
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // Connects to the server and waits until it is ready. A connection made
  // before is released first; a connection that fails is released at once.
  bool Connect(SoundFailure& failure);
  void Disconnect();
  pa_context* Context() const { return context_; }

  // Runs the loop until `done()` holds; false, with the failure, if the server
  // or `stream` (when given) fails first, or the wait is interrupted.
  template <typename Done>
  bool WaitUntil(Done done, SoundFailure& failure, pa_stream* stream = nullptr) {
    while (!Failed(stream, failure)) {
      if (done()) {
        return true;
      }
      if (!RunOnce(failure)) {
        return false;
      }
    }
    return false;
  }

  // As WaitUntil, for what the server answers at once when it runs: the wait
  // also ends, as a server that does not answer, after the answer timeout.
  template <typename Done>
  bool WaitForAnswer(Done done, SoundFailure& failure, pa_stream* stream = nullptr) {
    const Deadline deadline(*this, answerTimeout_);
    return WaitUntil(done, failure, stream);
  }

  // As WaitUntil, for sound, which may pause for as long as it likes (a source
  // suspended) while the server must go on answering: after half the answer
  // timeout without `done()` the server is asked for a sign of life, and the
  // wait fails as WaitForAnswer does once neither has come within the whole
  // answer timeout.
  template <typename Done>
  bool WaitForSound(Done done, SoundFailure& failure, pa_stream* stream) {
    const std::chrono::milliseconds quietFor = answerTimeout_ / 2;
    while (true) {
      {
        const Deadline quiet(*this, quietFor);
        if (WaitUntil(done, failure, stream)) {
          return true;
        }
        if (!quiet.Passed()) {
          return false;
        }
      }
      if (!Answers(answerTimeout_ - quietFor, failure)) {
        return false;
      }
    }
  }

  // Waits for an operation that sets `done` from its callback, at most the
  // answer timeout; the operation is cancelled if the wait ends first, so that
  // its callback never runs late.
  bool Complete(pa_operation* operation, const bool& done, SoundFailure& failure);

  // Takes in whatever the server has sent so far, without waiting.
  void TakeWhatHasCome();
  // The next turn of the loop that would wait listens to the server only from
  // `until` on (or from a timer of the loop's that is due sooner): what the
  // server sends before then waits in the connection, and is taken in all at
  // once. An Interrupt still ends the wait at once; Disconnect and Resume drop
  // a hold that no wait has kept.
  void HoldUntil(std::chrono::steady_clock::time_point until) { heldUntil_ = until; }

  // From any thread: ends every wait, now and from now on until Resume.
  void Interrupt();
  // Lets waits run again after an Interrupt; called while no wait runs.
  void Resume();

private:
  // A timer on the loop that ends the waits of its scope once `duration` has
  // passed, as a server that does not answer.
  class Deadline {
  public:
    Deadline(PulseClient& client, std::chrono::milliseconds duration);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool Passed() const { return client_.answerOverdue_; }

  private:
    PulseClient& client_;
    pa_time_event* timer_ = nullptr;
  };

  // Whether the server answers a question within `within`.
  bool Answers(std::chrono::milliseconds within, SoundFailure& failure);
  bool Complete(pa_operation* operation, const bool& done, SoundFailure& failure, std::chrono::milliseconds within);
  bool Failed(pa_stream* stream, SoundFailure& failure) const;
  // One turn of the loop: waits for the server, a timer or an Interrupt, and
  // runs what is due.
  bool RunOnce(SoundFailure& failure);
  // The loop's poll, which also listens for Interrupt and keeps HoldUntil.
  static int Poll(pollfd* descriptors, unsigned long count, int timeoutMs, void* client);
  int Poll(pollfd* descriptors, unsigned long count, int timeoutMs);

  const std::chrono::milliseconds answerTimeout_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  // Written by Interrupt, readable while interrupted, so that a poll never misses it.
  EventCounter interruptEvent_;
  std::atomic<bool> interrupted_{false};
  bool answerOverdue_ = false;
  std::chrono::steady_clock::time_point heldUntil_;
  // The loop's descriptors and the interrupt's, polled together.
  std::vector<pollfd> polled_;
};

}  // namespace tonvelle
