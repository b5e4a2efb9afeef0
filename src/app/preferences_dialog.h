// The preferences: the sound input (the server's sources, which the list
// follows while the dialog is open), A4, the language, the window function,
// the view, the pitch mode, the smoothing and the sensitivity (the gate), with
// the input's state in words. Each change is handed to the window at once, a
// typed number once its editing ends; the window keeps the dialog in step with
// its own controls.
#pragma once

#include "acquisition/source_watcher.h"
#include "app/loop_wake_up.h"
#include "app/window_settings.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

namespace tonvelle {

class PreferencesDialog : public QDialog {
public:
  explicit PreferencesDialog(QWidget* window);

  // The choices in force, shown without being handed back.
  void Reflect(const WindowSettings& settings);
  void SetState(const QString& state);
  // The description of a source by name; the system default's words for none.
  QString DescriptionOf(const std::string& device) const;

  // A source chosen in the list, also the one in use: the window listens to
  // it from now on, back from a recording if it was replaying one.
  std::function<void(const std::string& device)> OnDevice;
  // Any other choice: the choices shown, with the one just made.
  std::function<void(const WindowSettings& chosen)> OnChoice;

  QComboBox* SourceChoice;
  QDoubleSpinBox* A4Choice;
  QPushButton* StandardA4;
  QComboBox* LanguageChoice;
  QComboBox* WindowFunction;
  QComboBox* ViewChoice;
  QComboBox* PitchChoice;  // each view's own, then kPitchModes's
  QSpinBox* SmoothingChoice;
  QSpinBox* GateChoice;  // its lowest value, one below kLowestGate, is no gate
  QLabel* InputState;
  QPushButton* CloseButton;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void NameControls(Language language);
  void SizeForBothLanguages();
  void ListSources();
  // Runs `change` with every control's signals blocked: the program's own changes are not choices.
  void Quietly(const std::function<void()>& change);
  // Hands back the choices shown with `change` made to them.
  void Choose(const std::function<void(WindowSettings& chosen)>& change);

  WindowSettings shown_;
  std::vector<PulseSourceInfo> sources_;
  // While the dialog is shown, a watcher lists the sources.
  LoopWakeUp sourcesChanged_;
  std::unique_ptr<SourceWatcher> watcher_;
};

}  // namespace tonvelle
