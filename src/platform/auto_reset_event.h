// An auto-reset event: it holds at most one signal, a wait that sees the signal
// consumes it and wakes alone, and every wait is bounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tonvelle {

class AutoResetEvent {
public:
  // Signals the event; signalling it again before a wait has consumed the signal adds nothing.
  void Signal();

  // Waits until the event is signalled, consuming the signal, or until `timeout`
  // has passed. True when it returned because of the signal.
  bool Wait(std::chrono::milliseconds timeout);

private:
  std::mutex mutex_;
  std::condition_variable signalled_;
  bool signal_ = false;
};

}  // namespace tonvelle
