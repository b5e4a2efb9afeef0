// The main thread of the window program: routines handed over by the worker
// threads run from Qt's event loop.
#pragma once

#include "platform/main_thread.h"

#include <QObject>

namespace tonvelle {

class QtMainThread : public MainThread {
protected:
  void Wake() override;

private:
  QObject context_;  // lives on the main thread; queued calls run there
};

}  // namespace tonvelle
