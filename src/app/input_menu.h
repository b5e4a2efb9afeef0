// The window's right-click menu — the preferences, a recording to tune
// against, back to the sound input — and the recording dropped on the window.
#pragma once

#include "texts/texts.h"

#include <QMimeData>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace tonvelle {

// What the menu's entries do.
struct InputMenuActions {
  std::function<void()> openPreferences;
  std::function<void(const std::string& path)> useRecording;
  std::function<void()> backToInput;
};

// Shows the menu at `where` over `window`, in `language`; "back to the sound
// input" only while `replaying`. A recording is chosen in a file dialog.
void ShowInputMenu(QWidget* window, const QPoint& where, Language language, bool replaying,
                   const InputMenuActions& actions);

// The recording that a drop of `data` brings: one local file, or none.
std::optional<std::string> DroppedRecording(const QMimeData& data);

}  // namespace tonvelle
