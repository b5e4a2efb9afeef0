// The main thread of the window program: routines handed over by the worker
// threads run from Qt's event loop. A worker wakes the loop through an eventfd
// that the loop watches, so that nothing but the kernel passes between them.
#pragma once

#include "platform/main_thread.h"

#include <QSocketNotifier>

namespace tonvelle {

class QtMainThread : public MainThread {
public:
  QtMainThread();
  ~QtMainThread() override;
  QtMainThread(const QtMainThread&) = delete;
  QtMainThread& operator=(const QtMainThread&) = delete;

protected:
  void Wake() override;

private:
  int wakeUps_;
  QSocketNotifier notifier_;
};

}  // namespace tonvelle
