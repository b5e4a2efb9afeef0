// Waking Qt's event loop for the routines of the worker threads.
#include "app/qt_main_thread.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tonvelle {

QtMainThread::QtMainThread()
    : wakeUps_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), notifier_(wakeUps_, QSocketNotifier::Read) {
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

void QtMainThread::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeUps_, &one, sizeof one);
}

}  // namespace tonvelle
