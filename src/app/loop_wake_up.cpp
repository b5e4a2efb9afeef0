// The eventfd counter behind the wake-ups.
#include "app/loop_wake_up.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tonvelle {

namespace {

int WakeUpCounter() {
  const int counter = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (counter < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make the event loop's wake-up counter");
  }
  return counter;
}

}  // namespace

LoopWakeUp::LoopWakeUp(std::function<void()> onWake)
    : counter_(WakeUpCounter()), notifier_(counter_, QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this, onWake = std::move(onWake)] {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(counter_, &count, sizeof count);
    onWake();
  });
}

LoopWakeUp::~LoopWakeUp() {
  notifier_.setEnabled(false);
  ::close(counter_);
}

// A write can only fail when the counter is at its maximum, and then the loop
// is woken already.
void LoopWakeUp::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(counter_, &one, sizeof one);
}

}  // namespace tonvelle
