// The main window TFenPrinc: its fourteen controls, the start-up that runs when
// it is first shown, the handlers of the window-function list, of the link and
// of the two flags, the language switch, and the orderly end of the run.
#pragma once

#include "acquisition/input_session.h"
#include "app/label.h"
#include "app/loop_wake_up.h"
#include "app/paint_box.h"
#include "app/window_settings.h"
#include "analysis/cents_scale.h"
#include "analysis/pitch_mode.h"
#include "analysis/window_functions.h"
#include "display/needle_reading.h"
#include "display/needle_view.h"
#include "display/views.h"
#include "sound/sound_source.h"
#include "texts/texts.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tonvelle {

class PreferencesDialog;

class TFenPrinc : public QWidget {
public:
  // The window listens to `source` (none: no sound) from its first show: the
  // source InputSession::SourceFor makes for the recording `recording`, or
  // when none is named for the settings' device, or a test's own.
  // `webAddress` is the maker's web address. Throws std::system_error when the
  // system cannot give it the means to hear its engine.
  TFenPrinc(std::unique_ptr<SoundSource> source, const QString& webAddress, const WindowSettings& settings = {},
            const std::string& recording = {});
  ~TFenPrinc() override;

  // The controls, in declaration order.
  PaintBox* Courbe;
  PaintBox* Frequences;
  Label* LabelFreq;
  QListWidget* ChoixApod;
  Label* LabelApod;
  PaintBox* Note;
  Label* LinkLabel;
  Label* AfFreqInf;
  Label* AfFreqPrecise;
  Label* AfFreqSup;
  Label* CopyrightLabel;
  Label* VersionLabel;
  QToolButton* BoutonFr;
  QToolButton* BoutonEn;
  // The needle view, over the whole window while it is the view chosen; none
  // until it is first chosen.
  PaintBox* NeedleBox = nullptr;

  // The texts of the current language, read by the display.
  DisplayTexts Texts;
  // The window function of the list, which the engine analyses the next block with.
  std::int32_t NumFenetrage = 0;

  void ChangeLangue(bool English);

  // The design's view, or the needle view in its place.
  void ShowNeedleView(bool needle);
  // Applies what `chosen` changes of the choices in force, each as its own
  // control would: the preferences hand their choices back through it.
  void Apply(const WindowSettings& chosen);
  // Opens the preferences, or brings them to the front.
  void OpenPreferences();
  PreferencesDialog* Preferences() const { return preferences_; }
  // Tunes against a recording, looped, in place of the sound input; false,
  // told in one line, when it cannot be played, and nothing else changes.
  bool UseRecording(const std::string& path);
  // Listens to a source of the sound server (empty: the default input).
  void UseDevice(const std::string& device);
  // Whether the waveform box says that no sound comes.
  bool NoInputShown() const { return noInput_; }
  // The input's state in words, as the preferences show it.
  QString InputStateText() const;

  // Called after each block has been shown, on the main thread; for the
  // headless picture of the window.
  std::function<void()> OnResultsShown;
  // Called when the player chooses a language or a window function, with the
  // choices now in force; for the settings that the next run starts with.
  std::function<void(const WindowSettings&)> OnChoice;

  // Stops the engine, which releases the sound input; no block is shown
  // afterwards. Closing the window stops it too; it may be called more than once.
  void Stop();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void CreateControls();
  void StartOnFirstShow();
  void ChoixApodClick();
  void KeepWindowInUseSelected();
  void NameControls(Language language);
  void CreateShortcuts();
  void ChoiceMade();
  void OpenWebAddress();
  void BoutonEnClick();
  void BoutonFrClick();
  // Draws the latest analysed block, then its results, as the display routines do.
  void ShowLatest();
  void ShowNoInput();
  void DrawNeedle();
  // The design's fourteen controls, in declaration order.
  std::array<QWidget*, kControlCount> Controls() const;
  void ApplyA4(double a4);
  void ApplySmoothing(int blocks);
  void ApplyPitch(std::optional<PitchMode> mode);
  void ApplyGate(std::optional<int> gate);
  Language CurrentLanguage() const { return BoutonEn->isChecked() ? Language::English : Language::French; }

  QString webAddress_;
  WindowSettings settings_;
  bool shown_ = false;
  QButtonGroup* flagGroup_;
  DisplayViews views_;
  NeedleReading reading_;
  double peak_ = -INFINITY;  // the last block's peak level, in dBFS
  LevelBar level_;           // the needle view's level bar, of that block
  QTimer noInputTimer_;  // runs out once no sound has come for 2 s
  QTimer stateTimer_;    // keeps the input's state current in the preferences
  bool noInput_ = false;
  PreferencesDialog* preferences_ = nullptr;
  // The engine wakes the loop when it has left an analysed block, and the loop
  // shows it; the engine never waits for the window.
  LoopWakeUp wakeUp_;
  InputSession input_;
};

}  // namespace tonvelle
