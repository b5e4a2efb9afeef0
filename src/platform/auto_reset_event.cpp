// The auto-reset event on a mutex, a condition variable and one flag.
#include "platform/auto_reset_event.h"

namespace tonvelle {

void AutoResetEvent::Signal() {
  {
    const std::lock_guard lock(mutex_);
    signal_ = true;
  }
  signalled_.notify_one();
}

bool AutoResetEvent::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!signalled_.wait_for(lock, timeout, [this] { return signal_; })) {
    return false;
  }
  signal_ = false;
  return true;
}

}  // namespace tonvelle
