// Reading and writing the settings with QSettings, every value checked: the
// file is the user's to edit, and nothing in it may take the window outside
// what it can show.
#include "app/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <iostream>

namespace tonvelle {

namespace {

void Tell(const QString& path, const char* what) {
  std::cerr << "tonvelle: " << QFile::encodeName(path).toStdString() << ": " << what << "\n";
}

}  // namespace

QString SettingsFile::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tonvelle/tonvelle.conf";
}

Reglages SettingsFile::Load() const {
  const Reglages firstStart;
  const QFileInfo file(path_);
  if (!file.exists()) {
    return firstStart;
  }
  const QSettings settings(path_, QSettings::IniFormat);
  const QString language = settings.value("language", "fr").toString();
  bool windowRead = false;
  bool a4Read = false;
  const int window = settings.value("window", firstStart.Fenetrage).toInt(&windowRead);
  const double a4 = settings.value("a4", firstStart.Diapason).toDouble(&a4Read);
  // Only what a run writes: the three settings and nothing else.
  const QStringList keys = settings.allKeys();
  const bool known = !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [](const QString& key) {
    return key == "language" || key == "window" || key == "a4";
  });
  const bool sound = file.isFile() && file.isReadable() && settings.status() == QSettings::NoError && known &&
                     (language == "fr" || language == "en") && windowRead && window >= 0 && window <= 4 && a4Read &&
                     a4 >= 400 && a4 <= 480;
  if (!sound) {
    Tell(path_, "damaged or unreadable settings, ignored (the next choice rewrites them)");
    return firstStart;
  }
  return {language == "en", window, a4};
}

void SettingsFile::Save(const Reglages& reglages) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSettings settings(path_, QSettings::IniFormat);
  settings.clear();
  settings.setValue("language", reglages.English ? "en" : "fr");
  settings.setValue("window", reglages.Fenetrage);
  settings.setValue("a4", reglages.Diapason);
  settings.sync();
  if (settings.status() != QSettings::NoError && !saveFailureTold_) {
    Tell(path_, "cannot write the settings");
    saveFailureTold_ = true;
  }
}

}  // namespace tonvelle
