// Waking Qt's event loop for the routines of the worker threads.
#include "app/qt_main_thread.h"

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
    throw std::system_error(errno, std::generic_category(), "cannot make the main loop's wake-up counter");
  }
  return counter;
}

}  // namespace

QtMainThread::QtMainThread() : wakeUps_(WakeUpCounter()), notifier_(wakeUps_, QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wakeUps_, &count, sizeof count);
    RunPending();
  });
}

QtMainThread::~QtMainThread() {
  notifier_.setEnabled(false);
  ::close(wakeUps_);
}

// A write can only fail when the counter is at its maximum, and then the loop
// is woken already.
void QtMainThread::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeUps_, &one, sizeof one);
}

}  // namespace tonvelle
