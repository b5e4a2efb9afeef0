// Waking Qt's event loop for the routines of the worker threads.
#include "app/qt_main_thread.h"

namespace tonvelle {

void QtMainThread::Wake() {
  QMetaObject::invokeMethod(&context_, [this] { RunPending(); }, Qt::QueuedConnection);
}

}  // namespace tonvelle
