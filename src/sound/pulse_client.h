// A connection to a PulseAudio server, driven by the thread that waits on it:
// the client's main loop runs only inside the waits below, on the caller's
// thread, so that nothing wakes while nobody waits. Every wait ends when what it
// waits for has happened, when the server fails, or when Interrupt is called
// from another thread.
#pragma once

#include "base/file_descriptor.h"

#include <poll.h>
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace tonvelle {

class PulseClient {
public:
  PulseClient();
  ~PulseClient();
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // Connects to the server and waits until it is ready.
  bool Connect(std::string& reason);
  void Disconnect();
  pa_context* Context() const { return context_; }

  // Runs the loop until `done()` holds; false, with the reason, if the server
  // or `stream` (when given) fails first, or the wait is interrupted.
  template <typename Done>
  bool WaitUntil(Done done, std::string& reason, pa_stream* stream = nullptr) {
    while (!Failed(stream, reason)) {
      if (done()) {
        return true;
      }
      if (!RunOnce(reason)) {
        return false;
      }
    }
    return false;
  }

  // As WaitUntil, for what the server answers at once when it runs: a server
  // that has stopped (SIGSTOP, a hung machine) keeps the connection open and
  // never answers, so the wait also ends after kAnswerSeconds.
  template <typename Done>
  bool WaitForAnswer(Done done, std::string& reason, pa_stream* stream = nullptr) {
    const Deadline deadline(*this);
    return WaitUntil(done, reason, stream);
  }

  // Waits for an operation that sets `done` from its callback; the operation is
  // cancelled if the wait ends first, so that its callback never runs late.
  bool Complete(pa_operation* operation, const bool& done, std::string& reason);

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

  static constexpr int kAnswerSeconds = 5;

private:
  // A timer on the loop that ends the waits of its scope once kAnswerSeconds have passed.
  class Deadline {
  public:
    explicit Deadline(PulseClient& client);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

  private:
    PulseClient& client_;
    pa_time_event* timer_ = nullptr;
  };

  bool Failed(pa_stream* stream, std::string& reason) const;
  // One turn of the loop: waits for the server, a timer or an Interrupt, and
  // runs what is due.
  bool RunOnce(std::string& reason);
  // The loop's poll, which also listens for Interrupt and keeps HoldUntil.
  static int Poll(pollfd* descriptors, unsigned long count, int timeoutMs, void* client);
  int Poll(pollfd* descriptors, unsigned long count, int timeoutMs);

  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  // Written by Interrupt, readable while interrupted, so that a poll never misses it.
  FileDescriptor interruptEvent_;
  std::atomic<bool> interrupted_{false};
  bool answerOverdue_ = false;
  std::chrono::steady_clock::time_point heldUntil_;
  // The loop's descriptors and the interrupt's, polled together.
  std::vector<pollfd> polled_;
};

}  // namespace tonvelle
