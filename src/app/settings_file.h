// The settings the window keeps from one run to the next, in an INI file of the
// XDG config directory: the choices the player last made in the window (the
// language, the window function, A4, the view, the sound input, the pitch
// mode, the smoothing and the gate), which the command line overrides for one
// run only.
#pragma once

#include "app/window_settings.h"

#include <map>
#include <string>

namespace tonvelle {

class SettingsFile {
public:
  // Settings are a few short lines; a bigger file is not ours to read.
  static constexpr long kLargest = 64 * 1024;

  // The file itself: ~/.config/tonvelle/tonvelle.conf, or under $XDG_CONFIG_HOME.
  static std::string DefaultPath();

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // What the file holds; the first start's choices where it holds nothing.
  // Whatever is wrong with the file is told in one line on standard error: a
  // damaged file is ignored and rewritten at the next choice; one that cannot
  // be read, is too large, or is not a regular file (a link may lead to one
  // that is) is left as it is, and the choices of the run are not kept.
  WindowSettings Load();
  // Writes the settings that differ between `before` and `after`, with those
  // chosen while writing failed, merged with what the file holds now (another
  // window may have saved since); a failure is told in one line on standard
  // error, once until a write succeeds again.
  void SaveChanges(const WindowSettings& before, const WindowSettings& after);

private:
  std::string path_;
  std::map<std::string, std::string> chosen_;   // every setting this run chose, as written
  std::map<std::string, std::string> unsaved_;  // those chosen since the last write that succeeded
  bool leftAlone_ = false;  // the file is not ours to write
  bool failureTold_ = false;
};

}  // namespace tonvelle
