// The application's names and icon, set on Qt's application object.
#include "app/application_names.h"

#include "app/pictures.h"

#include <QApplication>

namespace tonvelle {

void NameApplication(const QString& appId) {
  QApplication::setApplicationName(appId);
  QApplication::setDesktopFileName(appId);
  QApplication::setWindowIcon(TunerIcon());
}

}  // namespace tonvelle
