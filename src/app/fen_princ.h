// The main window TFenPrinc: its fourteen controls, the start-up that runs when
// it is first shown, the handlers of the window-function list, of the link and
// of the two flags, the language switch, and the orderly end of the run.
#pragma once

#include "acquisition/latest_block.h"
#include "acquisition/tuner.h"
#include "app/label.h"
#include "app/paint_box.h"
#include "analysis/cents_scale.h"
#include "analysis/window_functions.h"
#include "display/views.h"
#include "platform/sound_source.h"
#include "texts/texts.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace tonvelle {

// What the window starts with: the language of the flags, the window function
// of the list and the calibration of the cents scale. French, Hanning and an A
// of 440 Hz unless the player has chosen otherwise.
struct WindowSettings {
  bool English = false;
  std::int32_t WindowFunction = kDefaultWindowFunction;
  double A4 = kStandardA4;
};

class TFenPrinc : public QWidget {
public:
  // The window listens to `source` (none: no sound) from its first show;
  // `webAddress` is the maker's web address.
  TFenPrinc(std::unique_ptr<SoundSource> source, const QString& webAddress, const WindowSettings& settings = {});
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

  // The texts of the current language, read by the display.
  DisplayTexts Texts;
  // The window function of the list, which the engine analyses the next block with.
  std::int32_t NumFenetrage = 0;

  void ChangeLangue(bool English);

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

  QString webAddress_;
  WindowSettings settings_;
  bool shown_ = false;
  QButtonGroup* flagGroup_;
  DisplayViews views_;
  // Each analysed block comes into Qt's loop as a queued call; the engine never waits for it.
  LatestBlock latest_;
  Tuner tuner_;
};

}  // namespace tonvelle
