// A connection to a PulseAudio server on a threaded main loop of its own: the
// loop runs on its thread and its callbacks wake whoever waits; every wait ends
// when what it waits for has happened, when the server fails, or when
// Interrupt is called from another thread.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <string>

namespace tonvelle {

class PulseClient {
public:
  PulseClient();
  ~PulseClient();
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // The loop's lock, held for a scope; every call below but Interrupt needs it.
  class Lock {
  public:
    explicit Lock(PulseClient& client);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    PulseClient& client_;
  };

  // Connects to the server and waits until it is ready.
  bool Connect(std::string& reason);
  void Disconnect();
  pa_context* Context() const { return context_; }

  // Waits until `done()` holds; false, with the reason, if the server or
  // `stream` (when given) fails first, or the wait is interrupted.
  template <typename Done>
  bool WaitUntil(Done done, std::string& reason, pa_stream* stream = nullptr) {
    while (!Failed(stream, reason)) {
      if (done()) {
        return true;
      }
      pa_threaded_mainloop_wait(loop_);
    }
    return false;
  }

  // As WaitUntil, for what the server answers at once when it runs: a server
  // that has stopped (SIGSTOP, a hung machine) keeps the connection open and
  // never answers, so the wait also ends after kAnswerTime.
  template <typename Done>
  bool WaitForAnswer(Done done, std::string& reason, pa_stream* stream = nullptr) {
    const Deadline deadline(*this);
    return WaitUntil(done, reason, stream);
  }

  // Waits for an operation that sets `done` from its callback; the operation is
  // cancelled if the wait ends first, so that its callback never runs late.
  bool Complete(pa_operation* operation, const bool& done, std::string& reason);

  // The callback that PulseAudio calls back with `this`: wakes the waits.
  static void Wake(void* client);

  // From any thread: ends every wait, now and from now on until Resume.
  void Interrupt();
  // Lets waits run again after an Interrupt.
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

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  // Set and read with the loop locked, so that no wait misses it; atomic as
  // well, since the loop's lock lives in a library the thread checkers cannot see into.
  std::atomic<bool> interrupted_{false};
  bool answerOverdue_ = false;  // with the loop locked
};

}  // namespace tonvelle
