// The eventfd counter behind the wake-ups.
#include "app/loop_wake_up.h"

#include <cerrno>
#include <system_error>

namespace tonvelle {

namespace {

// The counter, or std::system_error when the system gives none.
EventCounter WakeUpCounter() {
  EventCounter counter;
  if (!counter.IsOpen()) {
    throw std::system_error(errno, std::generic_category(), "cannot make the event loop's wake-up counter");
  }
  return counter;
}

}  // namespace

LoopWakeUp::LoopWakeUp(std::function<void()> onWake)
    : counter_(WakeUpCounter()), notifier_(counter_.Descriptor(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this, onWake = std::move(onWake)] {
    counter_.Drain();
    onWake();
  });
}

LoopWakeUp::~LoopWakeUp() { notifier_.setEnabled(false); }

void LoopWakeUp::Wake() { counter_.Raise(); }

}  // namespace tonvelle
