// The eventfd behind every wake-up of a poll from another thread.
#include "base/event_counter.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tonvelle {

EventCounter::EventCounter() : counter_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void EventCounter::Raise() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(counter_.Get(), &one, sizeof one);
}

void EventCounter::Drain() const {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t drained = ::read(counter_.Get(), &count, sizeof count);
}

}  // namespace tonvelle
