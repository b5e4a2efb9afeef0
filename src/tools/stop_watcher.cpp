// Polling the stop signals' descriptor beside one of the watcher's own.
#include "tools/stop_watcher.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tonvelle {

StopWatcher::StopWatcher(int stopDescriptor, std::function<void()> stop) : leaving_(::eventfd(0, EFD_CLOEXEC)) {
  if (leaving_ < 0) {
    throw std::system_error(errno, std::generic_category(), "eventfd");
  }
  waiter_ = std::thread([this, stopDescriptor, stop = std::move(stop)] {
    pollfd ready[2] = {{stopDescriptor, POLLIN, 0}, {leaving_, POLLIN, 0}};
    while (::poll(ready, 2, -1) < 0 && errno == EINTR) {
    }
    if ((ready[0].revents & POLLIN) != 0) {
      stop();
    }
  });
}

StopWatcher::~StopWatcher() {
  // An eventfd's count only fails to grow at its maximum, far beyond one.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(leaving_, &one, sizeof one);
  waiter_.join();
  ::close(leaving_);
}

}  // namespace tonvelle
