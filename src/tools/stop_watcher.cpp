// Polling the stop signals' descriptor beside one of the watcher's own.
#include "tools/stop_watcher.h"

#include <cerrno>
#include <poll.h>
#include <system_error>

namespace tonvelle {

StopWatcher::StopWatcher(int stopDescriptor, std::function<void()> stop) {
  if (!leaving_.IsOpen()) {
    throw std::system_error(errno, std::generic_category(), "eventfd");
  }
  waiter_ = std::thread([this, stopDescriptor, stop = std::move(stop)] {
    pollfd ready[2] = {{stopDescriptor, POLLIN, 0}, {leaving_.Descriptor(), POLLIN, 0}};
    // An interrupted poll is retried, and any other error ends the wait.
    while (::poll(ready, 2, -1) < 0 && errno == EINTR) {
    }
    // Only the stop descriptor calls stop: a wake by leaving_ alone just ends the thread.
    if ((ready[0].revents & POLLIN) != 0) {
      stop();
    }
  });
}

StopWatcher::~StopWatcher() {
  // Raising leaving_ wakes the waiting thread, so the join returns even though no stop signal has
  // come.
  leaving_.Raise();
  waiter_.join();
}

}  // namespace tonvelle
