// A message handler in front of the one installed before it.
#include "canvas/qt_remarks.h"

#include <QString>
#include <QtGlobal>

namespace tonvelle {

namespace {

QtMessageHandler previous = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) {
    return;
  }
  previous(type, context, message);
}

}  // namespace

void DropRuntimeDirectoryRemark() {
  if (previous == nullptr) {
    previous = qInstallMessageHandler(OnMessage);
  }
}

}  // namespace tonvelle
