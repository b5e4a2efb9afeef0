// Wakes Qt's event loop from another thread: that thread writes to an eventfd
// the loop watches, and the loop runs the handler. Only the kernel passes
// between the threads, so ThreadSanitizer sees every hand-over, which it would
// not through Qt's own locks (Qt is not built with it).
#pragma once

#include "base/event_counter.h"

#include <QSocketNotifier>

#include <functional>

namespace tonvelle {

class LoopWakeUp {
public:
  // `onWake` runs on the loop's thread after one or more Wake calls.
  // Throws std::system_error when no eventfd can be made.
  explicit LoopWakeUp(std::function<void()> onWake);
  ~LoopWakeUp();
  LoopWakeUp(const LoopWakeUp&) = delete;
  LoopWakeUp& operator=(const LoopWakeUp&) = delete;

  // From any thread.
  void Wake();

private:
  EventCounter counter_;
  QSocketNotifier notifier_;
};

}  // namespace tonvelle
