// The settings the window keeps from one run to the next, in an INI file of the
// XDG config directory: the language and the window function the player last
// chose, and the calibration last given on the command line.
#pragma once

#include "app/fen_princ.h"

#include <QString>

namespace tonvelle {

class SettingsFile {
public:
  // The file itself: ~/.config/tonvelle/tonvelle.conf, or under $XDG_CONFIG_HOME.
  static QString DefaultPath();

  explicit SettingsFile(QString path) : path_(std::move(path)) {}

  // What the file holds; the first start's choices where it holds nothing. A
  // file that cannot be read, or holds what no run wrote, is told in one line
  // on standard error and taken as empty: the next choice writes it anew.
  Reglages Load() const;
  // Writes every setting; a failure is told in one line on standard error, once.
  void Save(const Reglages& reglages);

private:
  QString path_;
  bool saveFailureTold_ = false;
};

}  // namespace tonvelle
