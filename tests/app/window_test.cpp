// The main window, headless: its layout, its start-up, the two languages, the
// list, the flags, the link, and the end of the run.
#include "analysis/peak_level.h"
#include "app/application_names.h"
#include "app/fen_princ.h"
#include "app/preferences_dialog.h"
#include "app/qt_text.h"
#include "app/settings_file.h"
#include "acquisition/scripted_source.h"
#include "analysis/blocks.h"
#include "sound/replay_source.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "url_catcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTextLayout>
#include <QTest>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

const QString kAddress = "https://tonvelle.example/";

class WindowTest : public ::testing::Test {
protected:
  // Builds a fresh window with the given source and settings and counts each result it shows.
  // Tests that need more than a count reassign OnResultsShown after Show, and their callback must
  // then increment `shown` itself.
  void Show(std::unique_ptr<SoundSource> source = nullptr, const WindowSettings& settings = {}) {
    FenPrinc = std::make_unique<TFenPrinc>(std::move(source), kAddress, settings);
    FenPrinc->OnResultsShown = [this] { ++shown; };
    FenPrinc->show();
    // A fatal assertion inside this helper returns only from Show, not from the test, so a window
    // that never appears lets the calling test run on and fail at its own checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FenPrinc.get()));
  }
  // Lets the window show `blocks` blocks, for at most 3 s.
  void WaitForBlocks(int blocks) {
    // 300 rounds of 10 ms give the 3 s bound. The loop ends early once `shown` reaches `blocks`,
    // and on a time-out it returns silently, so callers follow it with their own ASSERT_GE on
    // `shown`.
    for (int i = 0; i < 300 && shown < blocks; ++i) {
      QTest::qWait(10);
    }
  }
  // Lets the window run until `done`, for at most 20 s (a loaded machine).
  [[nodiscard]] static bool WaitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }
  // Runs after every test. Tests that reset FenPrinc themselves leave a null pointer here and skip
  // this; tests that already closed the window, such as the Ctrl+Q one, get close and Stop a
  // second time.
  void TearDown() override {
    if (FenPrinc) {
      FenPrinc->close();
      FenPrinc->Stop();
    }
  }

  // Owns the window under test. Tests that loop over several windows reset it or replace it
  // through Show between rounds.
  std::unique_ptr<TFenPrinc> FenPrinc;
  // Counts OnResultsShown calls. Tests take a snapshot of it before a change and wait for it to
  // grow by N, so that N blocks are known to have been shown after that change.
  int shown = 0;
};

// One expected control. `kind` is either a Qt class name compared exactly, or "PaintBox"/"Label",
// which are told apart by a dynamic_cast. `hint` is the UTF-8 tooltip.
struct ControlRow {
  const char* name;
  QWidget* control;
  const char* kind;
  QRect geometry;  // for a self-sizing label, the width is that of its text
  int fontPixels;
  bool bold;
  bool underline;
  const char* hint;
};

TEST_F(WindowTest, EveryControlHasItsKindPlaceFontHintAndFocus) {
  Show();
  TFenPrinc& w = *FenPrinc;
  // Self-sizing labels are checked against the advance of their own current text in their own
  // font, so the expected width follows whatever the font metrics are on the machine.
  const auto textWidth = [](Label* label) { return label->fontMetrics().horizontalAdvance(label->text()); };
  const ControlRow table[] = {
      {"Courbe", w.Courbe, "PaintBox", {40, 16, 801, 256}, 11, false, false, "Signal d'entrée"},
      {"Frequences", w.Frequences, "PaintBox", {40, 296, 657, 177}, 11, false, false, "Fréquences"},
      {"LabelFreq", w.LabelFreq, "Label", {40, 496, 665, 17}, 11, false, false, ""},
      {"ChoixApod", w.ChoixApod, "QListWidget", {736, 392, 105, 81}, 11, false, false, "Fonction de fenêtrage"},
      {"LabelApod", w.LabelApod, "Label", {744, 360, textWidth(w.LabelApod), 24}, 19, false, false, ""},
      {"Note", w.Note, "PaintBox", {64, 536, 617, 89}, 32, true, false, "Note"},
      {"LinkLabel", w.LinkLabel, "Label", {504, 640, textWidth(w.LinkLabel), 13}, 11, false, true, "Aller sur le site Internet"},
      {"AfFreqInf", w.AfFreqInf, "Label", {728, 536, 113, 17}, 11, false, false, "Approximation inférieure"},
      {"AfFreqPrecise", w.AfFreqPrecise, "Label", {728, 568, 121, 25}, 19, true, false, "Fréquence précise"},
      {"AfFreqSup", w.AfFreqSup, "Label", {728, 608, 121, 17}, 11, false, false, "Approximation supérieure"},
      {"CopyrightLabel", w.CopyrightLabel, "Label", {384, 640, textWidth(w.CopyrightLabel), 13}, 11, false, false, ""},
      {"VersionLabel", w.VersionLabel, "Label", {24, 640, textWidth(w.VersionLabel), 13}, 11, false, false, ""},
      {"BoutonFr", w.BoutonFr, "QToolButton", {736, 304, 40, 30}, 11, false, false, "Version française"},
      {"BoutonEn", w.BoutonEn, "QToolButton", {792, 304, 40, 30}, 11, false, false, "English version"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    // Qt's run-time class name, used only for rows that are neither PaintBox nor Label.
    const QString kind = row.control->metaObject()->className();
    if (QString(row.kind) == "PaintBox" || QString(row.kind) == "Label") {
      // For a PaintBox row the cast succeeds (true) and must differ from false; for a Label row it
      // fails (false) and must differ from true. So each row checks that the control is, or is
      // not, a PaintBox.
      EXPECT_NE(dynamic_cast<PaintBox*>(row.control) != nullptr, QString(row.kind) == "Label");
    } else {
      // An exact class-name match, so a subclass of QListWidget or QToolButton would fail this
      // row.
      EXPECT_EQ(kind, row.kind);
    }
    EXPECT_EQ(row.control->geometry(), row.geometry);
    EXPECT_EQ(row.control->font().family(), "Liberation Sans");
    EXPECT_EQ(row.control->font().pixelSize(), row.fontPixels);
    EXPECT_EQ(row.control->font().bold(), row.bold);
    EXPECT_EQ(row.control->font().underline(), row.underline);
    EXPECT_EQ(row.control->toolTip(), QString::fromUtf8(row.hint));
    // Only the list takes focus. Clicking a flag or the link therefore leaves the focus on the
    // list, which the Alt-key test relies on.
    EXPECT_EQ(row.control->focusPolicy(), row.control == w.ChoixApod ? Qt::StrongFocus : Qt::NoFocus);
  }
  EXPECT_EQ(w.LinkLabel->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_EQ(w.LinkLabel->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(w.Note->BoxFont.Color, kWhite);
  EXPECT_EQ(w.LinkLabel->Caption(), kAddress);
  EXPECT_EQ(w.VersionLabel->Caption(), "Version 1.1 du 18 mai 2002");
  EXPECT_FALSE(w.CopyrightLabel->Caption().isEmpty());
  // The four readouts start empty and get text only from the first analysis result.
  for (Label* empty : {w.LabelFreq, w.AfFreqInf, w.AfFreqPrecise, w.AfFreqSup}) {
    EXPECT_EQ(empty->Caption(), "");
  }
  QStringList items;
  for (int i = 0; i < w.ChoixApod->count(); ++i) {
    items << w.ChoixApod->item(i)->text();
    // Rows are 13 px tall, so the five items fill 65 of the list's 81 px. That leaves an empty
    // strip below the last item, which the highlight test clicks into.
    EXPECT_EQ(w.ChoixApod->visualItemRect(w.ChoixApod->item(i)).height(), 13);
  }
  // Only "Aucune" is translated; the other four are names kept the same in both languages, as the
  // check on item 2 after the language switches shows.
  EXPECT_EQ(items, (QStringList{"Aucune", "Bartlett", "Hanning", "Hamming", "Blackman"}));
  EXPECT_EQ(w.ChoixApod->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(WindowTest, TheWindowIsFixedWithACloseButtonOnly) {
  Show();
  EXPECT_EQ(FenPrinc->windowTitle(), "Tonvelle");
  EXPECT_EQ(FenPrinc->size(), QSize(883, 664));
  // A minimum size equal to the maximum size leaves the window no way to be resized.
  EXPECT_EQ(FenPrinc->minimumSize(), FenPrinc->maximumSize());
  const Qt::WindowFlags flags = FenPrinc->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(FenPrinc->backgroundRole(), QPalette::Button);
  // The icon must provide both a 16×16 and a 32×32 image.
  const QList<QSize> sizes = FenPrinc->windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

// The title a window manager shows for a window. Qt's X11 and Wayland
// windows show a window's title followed by " — " and the application's
// display name, when the program set one (unset, it reads as the application's
// name) and the title does not already end with it.
QString TitleShown(const QWidget& window) {
  const QString title = window.windowTitle();
  const QString displayName = QGuiApplication::applicationDisplayName();
  // applicationDisplayName() returns applicationName() when no display name was set, so equality
  // stands for "unset". Whether it is set or not, a title "Tonvelle" with display name "Tonvelle"
  // comes back unchanged: either nothing is appended, or the title already ends with the name.
  const bool displayNameSet = displayName != QGuiApplication::applicationName();
  // The separator is an em dash between spaces, built from UTF-8 because the source literal is
  // UTF-8.
  return displayNameSet && !title.endsWith(displayName) ? title + QString::fromUtf8(" — ") + displayName : title;
}

// With the application named as the program names it, every window names the
// tuner once in the title the desktop shows.
TEST_F(WindowTest, EveryWindowNamesTheTunerOnceInTheTitleTheDesktopShows) {
  // Names the application the way the program does, before the window is built, so TitleShown sees
  // the display name a real run would have.
  NameApplication("org.example.tonvelle-test");
  Show();
  EXPECT_EQ(TitleShown(*FenPrinc).toStdString(), "Tonvelle");
  // Preferences() gives the dialog that OpenPreferences created; the window keeps ownership of it.
  FenPrinc->OpenPreferences();
  PreferencesDialog& dialog = *FenPrinc->Preferences();
  EXPECT_EQ(TitleShown(dialog).toStdString(), "Tonvelle — Préférences");
  // The click changes the dialog's title at once, without running the event loop, because the
  // language change reaches the open dialog directly.
  FenPrinc->BoutonEn->click();
  EXPECT_EQ(TitleShown(dialog).toStdString(), "Tonvelle — Preferences");
}

TEST_F(WindowTest, StartsInFrenchWithHanningChosen) {
  Show();
  EXPECT_TRUE(FenPrinc->BoutonFr->isChecked());
  EXPECT_FALSE(FenPrinc->BoutonEn->isChecked());
  // Row 2 is "Hanning" in the list order checked above. NumFenetrage holds the index of the row in
  // use.
  EXPECT_EQ(FenPrinc->ChoixApod->currentRow(), 2);
  EXPECT_EQ(FenPrinc->NumFenetrage, 2);
  EXPECT_EQ(FenPrinc->LabelApod->Caption(), QString::fromUtf8("Fenêtrage"));
  EXPECT_EQ(FenPrinc->focusWidget(), FenPrinc->ChoixApod);
}

// Every text that the language sets, as the window now shows it.
QStringList Texts(const TFenPrinc& w) {
  QStringList texts = {w.LabelApod->Caption(), w.ChoixApod->item(0)->text(), w.ChoixApod->toolTip(),
                       w.Courbe->toolTip(),    w.Frequences->toolTip(),     w.Note->toolTip(),
                       w.AfFreqInf->toolTip(), w.AfFreqSup->toolTip(),      w.AfFreqPrecise->toolTip(),
                       w.LinkLabel->toolTip(),    w.Texts.TexteInexploitable, w.Texts.TexteRaies};
  // NomsNotes has one entry per semitone. The sharps are empty strings, which are the "" entries
  // in the expected lists.
  for (const QString& name : w.Texts.NomsNotes) {
    texts << name;
  }
  return texts;
}

TEST_F(WindowTest, TheFlagsSwitchEveryTextAndTheNoteNamesBothWays) {
  Show();
  TFenPrinc& w = *FenPrinc;
  const QStringList french = {"Fenêtrage", "Aucune", "Fonction de fenêtrage", "Signal d'entrée", "Fréquences",
                              "Note", "Approximation inférieure", "Approximation supérieure", "Fréquence précise",
                              "Aller sur le site Internet", "Signal non exploitable",
                              "Fréquence approximatives des raies : ", "Do", "", "Ré", "", "Mi", "Fa", "", "Sol", "",
                              "La", "", "Si"};
  const QStringList english = {"Windowing", "None", "Windowing function", "Input signal", "Frequencies", "Note",
                               "Lower approximation", "Upper approximation", "Accurate frequency",
                               "Go to the Internet site", "Unsable signal",
                               "Approximate frequencies of the signal : ", "C", "", "D", "", "E", "F", "", "G", "",
                               "A", "", "B"};
  EXPECT_EQ(Texts(w), french);
  // The height of the note names, measured once. Switching the language must not change it, since
  // only the names' widths differ.
  const std::int32_t height = w.Texts.HauteurNotes;
  EXPECT_GT(height, 0);

  // Each half width is the integer half of the name's extent on the Note box's surface. For
  // example, a name 25 px wide gives 12. Empty names give 0, and only they do.
  const auto halfWidthsAreMeasured = [&] {
    for (int i = 0; i < 12; ++i) {
      const QSize extent = w.Note->Surface().TextExtent(w.Texts.NomsNotes[i]);
      EXPECT_EQ(w.Texts.DemiLargeursNotes[i], extent.width() / 2) << i;
      EXPECT_EQ(w.Texts.DemiLargeursNotes[i] > 0, !w.Texts.NomsNotes[i].isEmpty()) << i;
    }
  };
  halfWidthsAreMeasured();

  // Sets the list and the value to row 0, away from the start-up Hanning, so that a language
  // switch that reset the choice would show up.
  w.ChoixApod->setCurrentRow(0);
  w.NumFenetrage = 0;
  // The second round clicks the flag that is already pressed: it must stay pressed and leave the
  // same texts and measurements.
  for (int twice = 0; twice < 2; ++twice) {
    QTest::mouseClick(w.BoutonEn, Qt::LeftButton);
    EXPECT_TRUE(w.BoutonEn->isChecked());
    EXPECT_FALSE(w.BoutonFr->isChecked());
    EXPECT_EQ(Texts(w), english);
    halfWidthsAreMeasured();
    EXPECT_EQ(w.Texts.HauteurNotes, height);
  }
  // Back to French twice. The heights are checked again; the half widths were already checked for
  // French at start-up.
  for (int twice = 0; twice < 2; ++twice) {
    QTest::mouseClick(w.BoutonFr, Qt::LeftButton);
    EXPECT_TRUE(w.BoutonFr->isChecked());
    EXPECT_FALSE(w.BoutonEn->isChecked());
    EXPECT_EQ(Texts(w), french);
    EXPECT_EQ(w.Texts.HauteurNotes, height);
  }
  // The selection and the window function are the language's business of neither.
  EXPECT_EQ(w.ChoixApod->currentRow(), 0);
  EXPECT_EQ(w.NumFenetrage, 0);
  EXPECT_EQ(w.ChoixApod->item(2)->text(), "Hanning");
  EXPECT_EQ(w.BoutonFr->toolTip(), QString::fromUtf8("Version française"));
  EXPECT_EQ(w.BoutonEn->toolTip(), "English version");
}

TEST_F(WindowTest, ClickingThePressedFlagAppliesItsLanguageAgain) {
  Show();
  // Spoils one text so that the click on the already-pressed French flag can be seen to write
  // every text again rather than being ignored as no change.
  FenPrinc->LabelApod->SetCaption("stale");
  QTest::mouseClick(FenPrinc->BoutonFr, Qt::LeftButton);
  EXPECT_TRUE(FenPrinc->BoutonFr->isChecked());
  EXPECT_EQ(FenPrinc->LabelApod->Caption(), QString::fromUtf8("Fenêtrage"));
  // Reapplying the language leaves the start-up Hanning selection as it was.
  EXPECT_EQ(FenPrinc->ChoixApod->currentRow(), 2);
}

TEST_F(WindowTest, TheListSetsTheWindowFunctionFromTheMouseAndTheKeys) {
  Show();
  QListWidget& list = *FenPrinc->ChoixApod;
  const auto click = [&](int row) {
    // Item rectangles are in viewport coordinates, so the click goes to the viewport at the centre
    // of the row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
  };
  click(4);
  EXPECT_EQ(FenPrinc->NumFenetrage, 4);
  click(0);
  EXPECT_EQ(FenPrinc->NumFenetrage, 0);
  // The list has the focus, so Down moves its current row, and NumFenetrage follows it.
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(FenPrinc->NumFenetrage, 1);
  QTest::keyClick(&list, Qt::Key_Down);
  QTest::keyClick(&list, Qt::Key_Down);
  // Three more Downs go from row 1 to row 4, the last row.
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(FenPrinc->NumFenetrage, 4);
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(FenPrinc->NumFenetrage, 3);
  // A change of the program's own fires nothing.
  FenPrinc->NumFenetrage = 2;
  // The list's row is still 3 here while NumFenetrage was set to 2. NumFenetrage staying 2 shows
  // that no row-change handler ran while ChangeLangue rewrote the texts.
  FenPrinc->ChangeLangue(true);
  EXPECT_EQ(FenPrinc->NumFenetrage, 2);
}

TEST_F(WindowTest, TheListAlwaysHighlightsTheWindowFunctionInUse) {
  Show();
  QListWidget& list = *FenPrinc->ChoixApod;
  // A point 2 px above the bottom of the viewport, in the empty strip under the five 13-px rows.
  const QPoint below(list.viewport()->width() / 2, list.viewport()->height() - 2);
  // Without this guard, the first attempt could land on an item and select it instead of testing
  // an empty click.
  ASSERT_EQ(list.itemAt(below), nullptr) << "the strip below the last item";
  // Returns the row numbers of all selected items; in single selection this is either empty or a
  // single row.
  const auto selectedRows = [&] {
    std::vector<int> rows;
    for (const QListWidgetItem* item : list.selectedItems()) {
      rows.push_back(list.row(item));
    }
    return rows;
  };
  // Three gestures that a single-selection QListWidget can take as clearing its selection: an
  // empty click, Ctrl+click on the selected item, and Ctrl+Space.
  const std::pair<const char*, std::function<void()>> attempts[] = {
      {"a click below the last item", [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below); }},
      {"Ctrl+click on the selected item",
       [&] {
         QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                           list.visualItemRect(list.item(FenPrinc->NumFenetrage)).center());
       }},
      {"Ctrl+Space", [&] { QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier); }},
  };
  for (const auto& [attempt, act] : attempts) {
    act();
    // The selection must be exactly the row in use, never empty.
    EXPECT_EQ(selectedRows(), std::vector<int>{FenPrinc->NumFenetrage}) << attempt;
    // None of the attempts picks another row, so the start-up Hanning stays.
    EXPECT_EQ(FenPrinc->NumFenetrage, 2) << attempt;
  }
}

TEST_F(WindowTest, StartsWithTheChoicesItIsGivenAndReportsEveryNewOne) {
  Show(nullptr, WindowSettings{Language::English, 4, 442, View::Spectrum, ""});
  std::vector<std::pair<bool, int>> choices;
  // Installed after Show, so it records only the choices made from here on. Each entry pairs
  // "English?" with the window function the window reports.
  FenPrinc->OnChoice = [&](const WindowSettings& r) { choices.emplace_back(r.language == Language::English, r.windowFunction); };
  EXPECT_TRUE(FenPrinc->BoutonEn->isChecked());
  EXPECT_EQ(FenPrinc->LabelApod->Caption(), "Windowing");
  EXPECT_EQ(FenPrinc->NumFenetrage, 4);
  // The list opens on the given function's row, not on the Hanning default.
  EXPECT_EQ(FenPrinc->ChoixApod->currentRow(), 4);
  EXPECT_TRUE(choices.empty()) << "starting is no choice";

  QListWidget& list = *FenPrinc->ChoixApod;
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
  QTest::mouseClick(FenPrinc->BoutonFr, Qt::LeftButton);
  // The list click reports {English, 1}. The French flag then reports {French, 1}: each change
  // hands over the whole settings, the unchanged function included.
  EXPECT_EQ(choices, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 1}}));
}

TEST_F(WindowTest, EveryControlHasAnAccessibleNameAndDescriptionInTheLanguageShown) {
  Show();
  // The same fourteen controls as the layout table.
  const QWidget* controls[] = {FenPrinc->Courbe,         FenPrinc->Frequences,   FenPrinc->LabelFreq,
                               FenPrinc->ChoixApod,      FenPrinc->LabelApod,    FenPrinc->Note,
                               FenPrinc->LinkLabel,      FenPrinc->AfFreqInf,    FenPrinc->AfFreqPrecise,
                               FenPrinc->AfFreqSup,      FenPrinc->CopyrightLabel, FenPrinc->VersionLabel,
                               FenPrinc->BoutonFr,       FenPrinc->BoutonEn};
  QStringList french;
  for (const QWidget* control : controls) {
    EXPECT_FALSE(control->accessibleName().isEmpty());
    EXPECT_FALSE(control->accessibleDescription().isEmpty());
    french << control->accessibleName();
  }
  EXPECT_EQ(FenPrinc->ChoixApod->accessibleName(), QString::fromUtf8("Fonction de fenêtrage"));
  EXPECT_EQ(FenPrinc->BoutonFr->accessibleDescription(), QString::fromUtf8("Tous les textes en français (Alt+F)"));
  // true selects English, as the English names checked next show.
  FenPrinc->ChangeLangue(true);
  EXPECT_EQ(FenPrinc->ChoixApod->accessibleName(), "Windowing function");
  EXPECT_EQ(FenPrinc->BoutonEn->accessibleName(), "English");
}

TEST_F(WindowTest, KeysSwitchTheLanguageWithoutTakingTheFocusAndCtrlQCloses) {
  Show();
  FenPrinc->activateWindow();
  // Keyboard events reach the window's shortcuts only once it is the active window; the ASSERT
  // stops the test if the desktop never activates it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FenPrinc.get()));
  ASSERT_EQ(QApplication::focusWidget(), FenPrinc->ChoixApod);
  // The keys are sent to the list, the focus widget. Alt+E must switch to English without the flag
  // taking the focus.
  QTest::keyClick(FenPrinc->ChoixApod, Qt::Key_E, Qt::AltModifier);
  EXPECT_TRUE(FenPrinc->BoutonEn->isChecked());
  EXPECT_EQ(FenPrinc->LabelApod->Caption(), "Windowing");
  EXPECT_EQ(QApplication::focusWidget(), FenPrinc->ChoixApod);
  QTest::keyClick(FenPrinc->ChoixApod, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(FenPrinc->LabelApod->Caption(), QString::fromUtf8("Fenêtrage"));
  // Ctrl+Q hides the window. TearDown's close and Stop then run on a window that is already
  // closed.
  QTest::keyClick(FenPrinc->ChoixApod, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(FenPrinc->isVisible());
}

TEST_F(WindowTest, TheFlagsAreDrawnInPureColoursOnATransparentFrame) {
  Show();
  // The icon is rendered at 32×20 and converted to ARGB32, so that pixel() gives both the alpha
  // and the exact RGB to compare.
  const QImage french = FenPrinc->BoutonFr->icon().pixmap(32, 20).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage english = FenPrinc->BoutonEn->icon().pixmap(32, 20).toImage().convertToFormat(QImage::Format_ARGB32);
  for (const QImage* glyph : {&french, &english}) {
    ASSERT_EQ(glyph->size(), QSize(32, 20));
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 32; ++x) {
        const QRgb pixel = glyph->pixel(x, y);
        // The outermost 1-px ring of the image.
        const bool frame = x == 0 || y == 0 || x == 31 || y == 19;
        if (frame) {
          ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
        } else {
          // Inside the ring, only the three pure colours may appear, so no blended edge pixel
          // passes.
          ASSERT_TRUE(pixel == qRgb(0, 0, 255) || pixel == qRgb(255, 255, 255) || pixel == qRgb(255, 0, 0))
              << x << "," << y;
        }
      }
    }
  }
  // The French flag has three 10-px bands: columns 1–10 blue, 11–20 white, 21–30 red, on every row
  // from 1 to 18. Both edge columns of each band are checked.
  for (int y = 1; y < 19; ++y) {
    EXPECT_EQ(french.pixel(1, y), qRgb(0, 0, 255));
    EXPECT_EQ(french.pixel(10, y), qRgb(0, 0, 255));
    EXPECT_EQ(french.pixel(11, y), qRgb(255, 255, 255));
    EXPECT_EQ(french.pixel(20, y), qRgb(255, 255, 255));
    EXPECT_EQ(french.pixel(21, y), qRgb(255, 0, 0));
    EXPECT_EQ(french.pixel(30, y), qRgb(255, 0, 0));
  }
  EXPECT_EQ(english.pixel(16, 10), qRgb(255, 0, 0));  // the centre of the cross
  EXPECT_EQ(english.pixel(10, 2), qRgb(0, 0, 255));   // a blue field
}

TEST_F(WindowTest, ClickingTheLinkHandsTheAddressOnceToTheDesktop) {
  Show();
  UrlCatcher catcher;
  // Routes every https address that Qt would hand to the desktop to the catcher's Open slot, which
  // is invoked by name. It is undone right after the click so that later tests reach the desktop
  // again.
  QDesktopServices::setUrlHandler("https", &catcher, "Open");
  QTest::mouseClick(FenPrinc->LinkLabel, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler("https");
  // Exactly one entry, so a click that opened the address twice fails.
  EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl(kAddress)}));
}

// A short recording of a steady tone, replayed in a loop.
std::string ToneFile(const TemporaryDirectory& directory, double frequency) {
  // File gives a path inside the temporary directory, which goes when the directory does.
  const std::string path = directory.File("tone.wav");
  // A 16-bit PCM WAV through libsndfile's format flags; the tone's frequency is the last field.
  WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, frequency});
  return path;
}

TEST_F(WindowTest, AToneShowsItsNoteAndReadoutsAndTheBoxesKeepTheirPictures) {
  TemporaryDirectory directory;
  Show(std::make_unique<ReplaySource>(ToneFile(directory, 440)));
  WaitForBlocks(4);
  // WaitForBlocks ends silently on a time-out, so this turns too few blocks into a failure before
  // the captions are read.
  ASSERT_GE(shown, 4);
  // The readouts have two decimals. Here the lower and upper approximations bracket the precise
  // value 0.25 Hz on each side.
  EXPECT_EQ(FenPrinc->AfFreqPrecise->Caption(), "F= 440.00");
  EXPECT_EQ(FenPrinc->AfFreqInf->Caption(), "F> 439.75");
  EXPECT_EQ(FenPrinc->AfFreqSup->Caption(), "F< 440.25");
  EXPECT_TRUE(FenPrinc->LabelFreq->Caption().startsWith(QString::fromUtf8("Fréquence approximatives des raies : ")));
  // A repaint shows the last picture drawn, not a blank box.
  FenPrinc->Stop();
  for (PaintBox* box : {FenPrinc->Courbe, FenPrinc->Frequences, FenPrinc->Note}) {
    box->repaint();
    // QImage equality also compares formats, so the grab is converted to RGB32 before it is
    // compared with the kept picture.
    EXPECT_EQ(box->grab().toImage().convertToFormat(QImage::Format_RGB32), box->Picture());
  }
}

// The boxes repaint only what their drawing changed: whatever the sound does,
// what the window shows of each box is its last picture, to the pixel.
TEST_F(WindowTest, WhatTheWindowShowsOfEachBoxIsItsLastPicture) {
  auto source = std::make_unique<ScriptedSource>();
  // A reference kept before ownership moves to the window, so the steps can change the sound
  // later; it stays valid as long as the window lives.
  ScriptedSource& sound = *source;
  // The first block is queued before the window starts, so the first blocks analysed are already
  // the loud A.
  sound.Play(SinesBlock({{440, 120}}));
  Show(std::move(source));
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a loud A", [] {}},
      {"a soft low note", [&] { sound.Play(SinesBlock({{110, 6}})); }},
      {"no sound", [&] { sound.Play(ConstantBlock(128)); }},
      {"a loud high note", [&] { sound.Play(SinesBlock({{1760, 127}})); }},
      {"in English", [&] { FenPrinc->BoutonEn->click(); }},
      {"a loud A again", [&] { sound.Play(SinesBlock({{440, 120}})); }},
      {"the needle view", [&] { FenPrinc->ShowNeedleView(true); }},
      {"a soft low note in the needle view", [&] { sound.Play(SinesBlock({{110, 6}})); }},
      {"the needle view in French", [&] { FenPrinc->BoutonFr->click(); }},
      {"no sound in the needle view", [&] { sound.Play(ConstantBlock(128)); }},
  };
  // Each step lets enough blocks through for the reading to settle (a held
  // note takes its octave and its median over its first blocks), so that the
  // picture taken is the one the box keeps, not one still being painted.
  for (const Step& step : steps) {
    step.change();
    // The count is taken after the change, so the 12 blocks waited for all come after it.
    const int before = shown;
    WaitForBlocks(before + 12);
    ASSERT_GE(shown, before + 12) << step.what;
    // A short wait lets the last paint events reach the screen before the grab.
    QTest::qWait(20);
    // Grabs what is on screen for the window, not a render of the widgets, so a region the boxes
    // never repainted would show as a difference.
    const QImage screen = FenPrinc->screen()->grabWindow(FenPrinc->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // NeedleBox can be null, so it is tested before its visibility. In the needle view only it is
    // compared, since the design's boxes are hidden.
    const bool needle = FenPrinc->NeedleBox != nullptr && FenPrinc->NeedleBox->isVisible();
    const std::vector<std::pair<const char*, PaintBox*>> boxes =
        needle ? std::vector{std::pair{"NeedleBox", FenPrinc->NeedleBox}}
               : std::vector{std::pair{"Courbe", FenPrinc->Courbe}, std::pair{"Frequences", FenPrinc->Frequences},
                             std::pair{"Note", FenPrinc->Note}};
    for (const auto& [name, box] : boxes) {
      // Crops the screen grab at each box's geometry and compares it with the box's kept picture,
      // pixel for pixel.
      EXPECT_TRUE(screen.copy(box->geometry()) == box->Picture()) << step.what << ", " << name;
    }
  }
}

TEST_F(WindowTest, ACalibratedTunerCentresItsOwnAAndReadsItsFrequency) {
  TemporaryDirectory directory;
  Show(std::make_unique<ReplaySource>(ToneFile(directory, 442)),
       WindowSettings{Language::French, 2, 442, View::Spectrum, ""});
  WaitForBlocks(4);
  ASSERT_GE(shown, 4);
  // The 442 Hz tone under A4 = 442 reads exactly. Its approximations lie 0.26 Hz on each side,
  // against 0.25 for 440 under 440.
  EXPECT_EQ(FenPrinc->AfFreqPrecise->Caption(), "F= 442.00");
  EXPECT_EQ(FenPrinc->AfFreqInf->Caption(), "F> 441.74");
  EXPECT_EQ(FenPrinc->AfFreqSup->Caption(), "F< 442.26");
}

TEST_F(WindowTest, ClosingWhileBothThreadsRunEndsPromptlyAndNothingIsShownAfterwards) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory, 440);
  // The first round has no source, the second replays the tone. Both must stop showing results
  // once closed.
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "replay" : "absent input");
    // The fixture is reused across rounds, so the count starts again for each window.
    shown = 0;
    Show(replay ? std::make_unique<ReplaySource>(tone) : nullptr);
    // 400 ms lets both threads get under way before the close.
    QTest::qWait(400);
    // A close that hangs fails the test by its time-out; how promptly it closes
    // is what scripts/measure-closes measures.
    FenPrinc->close();
    FenPrinc->Stop();
    const int before = shown;
    QTest::qWait(300);
    // 300 ms of event processing after close and Stop must add no shown result.
    EXPECT_EQ(shown, before);
    // Destroys this round's window before the next Show. After the loop the pointer is null, so
    // TearDown does nothing.
    FenPrinc.reset();
  }
}


// The preferences hand every choice to the window at once, and follow the
// window's own controls; each control has a key and a name for screen readers.
TEST_F(WindowTest, ThePreferencesChooseA4TheLanguageTheWindowFunctionTheViewThePitchAndTheSmoothingInStepWithTheWindow) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory, 440);
  Show(std::make_unique<ReplaySource>(tone));
  WindowSettings saved;
  // Keeps the whole settings of the latest choice, so each step can check the field it changed.
  FenPrinc->OnChoice = [&](const WindowSettings& choices) { saved = choices; };
  WaitForBlocks(2);
  ASSERT_EQ(FenPrinc->AfFreqPrecise->Caption(), "F= 440.00");

  // Ctrl+Comma on the window opens the preferences.
  QTest::keyClick(FenPrinc.get(), Qt::Key_Comma, Qt::ControlModifier);
  PreferencesDialog* dialog = FenPrinc->Preferences();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Tonvelle — Préférences"));
  EXPECT_EQ(dialog->InputState->text(), QString::fromUtf8("Écoute : Entrée par défaut du système"))
      << "a recording handed to the window is its sound input";
  // The first pass checks the labels in French, then switches to English; the second pass checks
  // English, then switches back. Index 0 is French and 1 is English, so the dialog leaves the loop
  // in French.
  for (const bool english : {false, true}) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label != dialog->InputState) {
        // Every label except the input state names a buddy, shows an & mnemonic, and gives that
        // buddy a name for screen readers.
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        EXPECT_TRUE(label->text().contains('&')) << label->text().toStdString();
        EXPECT_FALSE(label->buddy()->accessibleName().isEmpty()) << label->text().toStdString();
      }
    }
    // Emitting activated directly stands for a user's pick without opening the popup.
    dialog->LanguageChoice->activated(english ? 0 : 1);
  }

  // A value set on the box is applied and reported at once, without leaving the box.
  dialog->A4Choice->setValue(442);
  EXPECT_EQ(saved.a4, 442);
  const int before = shown;
  WaitForBlocks(before + 3);
  // Three blocks later, the readouts of the same 440 Hz tone no longer show the values they had
  // under A4 = 440.
  EXPECT_NE(FenPrinc->AfFreqPrecise->Caption(), "F= 440.00") << "a 440 Hz tone under A4 = 442";
  EXPECT_NE(FenPrinc->AfFreqInf->Caption(), "F> 439.75");
  EXPECT_NE(FenPrinc->AfFreqSup->Caption(), "F< 440.25");
  // The standard button puts A4 back to 440 and reports it.
  dialog->StandardA4->click();
  EXPECT_EQ(saved.a4, 440);

  dialog->LanguageChoice->activated(1);
  EXPECT_TRUE(FenPrinc->BoutonEn->isChecked());
  EXPECT_EQ(dialog->windowTitle(), "Tonvelle — Preferences");
  FenPrinc->BoutonFr->click();
  // A flag click updates the dialog's language choice: both routes keep one language.
  EXPECT_EQ(dialog->LanguageChoice->currentIndex(), 0) << "the flags and the preferences go together";

  dialog->WindowFunction->activated(4);
  EXPECT_EQ(FenPrinc->NumFenetrage, 4);
  EXPECT_EQ(FenPrinc->ChoixApod->currentRow(), 4);
  FenPrinc->ChoixApod->setCurrentRow(1);
  // Setting the window's list moves the dialog's function choice too, the reverse of the two
  // checks before it.
  EXPECT_EQ(dialog->WindowFunction->currentIndex(), 1);

  // Index 1 is the needle view: it shows NeedleBox and hides the design's boxes. Index 0 brings
  // the design's boxes back.
  dialog->ViewChoice->activated(1);
  EXPECT_EQ(saved.view, View::Needle);
  EXPECT_TRUE(FenPrinc->NeedleBox->isVisible());
  EXPECT_FALSE(FenPrinc->Courbe->isVisible());
  dialog->ViewChoice->activated(0);
  EXPECT_FALSE(FenPrinc->NeedleBox->isVisible());
  EXPECT_TRUE(FenPrinc->Courbe->isVisible());

  // Index 0 is the automatic choice, reported as nullopt. Index 1 is the lowest line and index 2
  // the fundamental.
  EXPECT_EQ(dialog->PitchChoice->currentText(), QString::fromUtf8("Automatique : raie la plus basse"));
  dialog->PitchChoice->activated(2);
  EXPECT_EQ(saved.pitch, PitchMode::Harmonic);
  EXPECT_EQ(dialog->PitchChoice->currentText(), QString::fromUtf8("Fondamentale (cordes, voix)"));
  const int beforeHarmonic = shown;
  WaitForBlocks(beforeHarmonic + 2);
  EXPECT_EQ(FenPrinc->AfFreqPrecise->Caption(), "F= 440.00") << "both modes read a pure tone alike";
  dialog->PitchChoice->activated(1);
  EXPECT_EQ(saved.pitch, PitchMode::Lowest);
  EXPECT_EQ(dialog->PitchChoice->currentText(), QString::fromUtf8("Raie la plus basse (lecture d'origine)"));
  dialog->PitchChoice->activated(0);
  EXPECT_EQ(saved.pitch, std::nullopt);

  // At its lowest value the smoothing box shows this special text in place of a number.
  EXPECT_EQ(dialog->SmoothingChoice->text(), QString::fromUtf8("Aucun (chaque bloc)"));
  dialog->SmoothingChoice->setValue(5);
  EXPECT_EQ(saved.smoothing, 5);
  EXPECT_EQ(dialog->SmoothingChoice->text(), "5 blocs");
}

// A number typed into the preferences is kept as typed while the player
// types, then applied and saved as typed once the box is left: A4's decimals
// and the smoothing's second digit, each typed after a valid whole number.
TEST_F(WindowTest, WhatIsTypedInThePreferencesIsKeptThenAppliedAndSavedAsTyped) {
  TemporaryDirectory directory;
  const std::string path = directory.File("tonvelle.conf");
  SettingsFile settings(path);
  // The starting baseline. Each OnChoice writes the change from `applied` to the new choices, then
  // makes them the baseline. Language is never saved, since it never changes from the English the
  // window started with.
  WindowSettings applied{.language = Language::English};
  Show(nullptr, applied);
  FenPrinc->OnChoice = [&](const WindowSettings& choices) {
    settings.SaveChanges(applied, choices);
    applied = choices;
  };
  FenPrinc->OpenPreferences();
  PreferencesDialog& dialog = *FenPrinc->Preferences();
  // The keys reach the dialog once the desktop has made it the active window.
  for (int i = 0; i < 300 && QApplication::activeWindow() != &dialog; ++i) {
    QTest::qWait(10);
  }
  ASSERT_EQ(QApplication::activeWindow(), &dialog);
  struct Typing {
    Qt::Key key;  // with Alt, the label's
    const char* typed;
    const char* shownWhileTyping;
    const char* shownAfter;
    double a4;
    int smoothing;
    const char* saved;
  };
  // Each row gives what is typed, the box's text while typing (as typed), the text after leaving
  // the box, the applied A4 and smoothing, and the whole file. For example, 442.5 shows "442.5 Hz"
  // while typed, "442.50 Hz" after, and is saved as 442.5.
  const Typing typings[] = {
      {Qt::Key_A, "442.5", "442.5 Hz", "442.50 Hz", 442.5, 1, "[General]\na4=442.5\n"},
      {Qt::Key_A, "441.5", "441.5 Hz", "441.50 Hz", 441.5, 1, "[General]\na4=441.5\n"},
      {Qt::Key_A, "450.75", "450.75 Hz", "450.75 Hz", 450.75, 1, "[General]\na4=450.75\n"},
      {Qt::Key_A, "443", "443 Hz", "443.00 Hz", 443, 1, "[General]\na4=443\n"},
      {Qt::Key_M, "5", "5 blocks", "5 blocks", 443, 5, "[General]\na4=443\nsmooth=5\n"},
      {Qt::Key_M, "12", "12 blocks", "12 blocks", 443, 12, "[General]\na4=443\nsmooth=12\n"},
  };
  for (const Typing& typing : typings) {
    SCOPED_TRACE(typing.typed);
    // Alt with the label's key moves the focus to the label's buddy box, which the next line
    // fetches.
    QTest::keyClick(&dialog, typing.key, Qt::AltModifier);
    auto* box = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    // Ctrl+A selects the box's current text, so the typing replaces it rather than adding to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typing.typed);
    EXPECT_EQ(box->text().toStdString(), typing.shownWhileTyping);
    // Leaving the box with Tab is what applies the typed value; the checks after it read the
    // applied settings and the file.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text().toStdString(), typing.shownAfter);
    EXPECT_EQ(applied.a4, typing.a4);
    EXPECT_EQ(applied.smoothing, typing.smoothing);
    // The file is written after each applied change. The rows show it holding every value changed
    // so far.
    EXPECT_EQ(ReadFile(path), typing.saved);
  }
}

// The size a control needs for its texts, from a new control of its kind
// with the same texts: a combo box keeps the size it first measured.
QSize Needed(QWidget* control) {
  // A combo box keeps the size it first measured, so a fresh one with the same font and items
  // gives the size its current texts need.
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QComboBox fresh;
    fresh.setFont(combo->font());
    for (int i = 0; i < combo->count(); ++i) {
      fresh.addItem(combo->itemText(i));
    }
    return fresh.sizeHint();
  }
  if (auto* box = qobject_cast<QSpinBox*>(control)) {
    QSpinBox fresh;
    fresh.setFont(box->font());
    // Range, special text, prefix and suffix all change the text a spin box sizes itself for, so
    // all of them are copied.
    fresh.setRange(box->minimum(), box->maximum());
    fresh.setSpecialValueText(box->specialValueText());
    fresh.setPrefix(box->prefix());
    fresh.setSuffix(box->suffix());
    return fresh.sizeHint();
  }
  if (auto* box = qobject_cast<QDoubleSpinBox*>(control)) {
    QDoubleSpinBox fresh;
    fresh.setFont(box->font());
    // The number of decimals widens the longest value, so it is copied along with the range and
    // suffix.
    fresh.setDecimals(box->decimals());
    fresh.setRange(box->minimum(), box->maximum());
    fresh.setSuffix(box->suffix());
    return fresh.sizeHint();
  }
  // Any other control's own size hint already follows its current text.
  return control->sizeHint();
}

// Whether a text laid out at `width` in `font`, wrapped at words as a label
// wraps it, puts a number and its unit on two lines ("2" / "s").
bool SplitsANumberFromItsUnit(const QString& text, const QFont& font, int width) {
  // The text is laid out with word wrapping, as a word-wrapped label lays it out.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  std::vector<int> breaks;
  layout.beginLayout();
  // Each line gets the same width, and the index of its first character is recorded.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    breaks.push_back(line.textStart());
  }
  layout.endLayout();
  // The first line starts at 0 and is skipped by start >= 2. For "2 s" wrapped before the s, the
  // second line starts at 2: text[0] is '2', text[1] is a space and text[2] is 's', which counts
  // as a split.
  return std::any_of(breaks.begin(), breaks.end(), [&](int start) {
    return start >= 2 && text[start - 2].isDigit() && text[start - 1].isSpace() && text[start].isLetter();
  });
}

// Whichever language the preferences open in, every control shows its texts
// whole in both languages, and the dialog keeps one size through both and
// through every state of the input.
TEST_F(WindowTest, ThePreferencesShowEveryTextWholeAndKeepTheirSizeInBothLanguagesAndStates) {
  TemporaryDirectory directory;
  const std::string recording = directory.File("tone.wav");
  for (const bool openedInEnglish : {false, true}) {
    SCOPED_TRACE(openedInEnglish ? "opened in English" : "opened in French");
    // Only the language is given; the other settings keep their defaults.
    Show(nullptr, {.language = openedInEnglish ? Language::English : Language::French});
    FenPrinc->OpenPreferences();
    PreferencesDialog& dialog = *FenPrinc->Preferences();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The size at opening. Every view, language and input state must keep exactly this size.
    const QSize size = dialog.size();
    // The pitch's first row says what the view reads: both views in each language.
    const std::pair<bool, View> steps[] = {{openedInEnglish, View::Spectrum}, {openedInEnglish, View::Needle},
                                           {!openedInEnglish, View::Needle},  {!openedInEnglish, View::Spectrum},
                                           {openedInEnglish, View::Spectrum}};
    for (const auto& [english, view] : steps) {
      SCOPED_TRACE(view == View::Needle ? "the needle view" : "the design's view");
      // The view's enum value is the choice's index: Spectrum is 0, Needle is 1.
      dialog.ViewChoice->activated(static_cast<int>(view));
      (english ? FenPrinc->BoutonEn : FenPrinc->BoutonFr)->click();
      // Builds the same texts the dialog shows for each input state, in the language just chosen.
      // The first state is the empty one.
      const AddedTexts& texts = AddedTextsOf(english ? Language::English : Language::French);
      const QString states[] = {"",
                                Text(texts.listeningTo) + Text(texts.systemDefault),
                                Text(texts.noServer),
                                Text(texts.sourceMissing),
                                Text(texts.replaying) + QString::fromStdString(recording)};
      for (const QString& state : states) {
        SCOPED_TRACE(state.toStdString());
        dialog.SetState(state);
        // Lets the layout react to the new text before sizes are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.size(), size) << dialog.width() << " × " << dialog.height();
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
          // Hidden widgets and the inner widgets of a control are skipped; only the dialog's
          // direct children are measured.
          if (!control->isVisible() || control->parentWidget() != &dialog) {
            continue;  // the parts of a control
          }
          SCOPED_TRACE(control->metaObject()->className());
          if (control == dialog.InputState) {
            // The input state wraps. Its height must hold every wrapped line at its width, and no
            // line break may leave a number without its unit.
            EXPECT_GE(control->height(), control->heightForWidth(control->width()));
            EXPECT_FALSE(SplitsANumberFromItsUnit(state, control->font(), control->contentsRect().width()));
          } else {
            // Every other control must be at least as large as a fresh control with the same texts
            // needs.
            EXPECT_GE(control->width(), Needed(control).width());
            EXPECT_GE(control->height(), Needed(control).height());
          }
        }
      }
    }
    // The window is closed and stopped before the next round's Show replaces it.
    FenPrinc->close();
    FenPrinc->Stop();
  }
}

// A smoothed reading shows the median pitch of the note's last usable blocks:
// an A4 that goes 23 cents sharp every third block moves the readout without
// smoothing, never with it.
TEST_F(WindowTest, SmoothingShowsTheMedianPitchOfTheLastUsableBlocks) {
  TemporaryDirectory directory;
  const std::string path = directory.File("wavering.wav");
  std::vector<std::uint8_t> samples;
  // Twelve blocks of 1024 samples. Blocks 2, 5, 8 and 11 play 446 Hz, and the others play 440 Hz.
  for (int block = 0; block < 12; ++block) {
    const double frequency = block % 3 == 2 ? 446 : 440;
    for (int n = 0; n < 1024; ++n) {
      // Unsigned 8-bit samples centred on 128 with amplitude 100, at 8000 samples per second. The
      // phase restarts with each block.
      samples.push_back(static_cast<std::uint8_t>(std::lround(128 + 100 * std::sin(2 * std::numbers::pi * frequency * n / 8000))));
    }
  }
  WriteSamplesFile(path, samples);
  for (const int smoothing : {1, 3}) {
    SCOPED_TRACE(smoothing);
    Show(std::make_unique<ReplaySource>(path), {.smoothing = smoothing});
    std::set<std::string> readouts;
    // Replaces the fixture's callback, so it counts `shown` itself while it collects every
    // distinct readout.
    FenPrinc->OnResultsShown = [&] {
      ++shown;
      readouts.insert(FenPrinc->AfFreqPrecise->Caption().toStdString());
    };
    shown = 0;
    // The window shows the latest block whenever it can, so a busy machine may
    // skip the odd one: without smoothing, the replay's loop brings it again.
    EXPECT_TRUE(WaitUntil([&] { return smoothing == 1 ? readouts.size() == 2 : shown >= 12; }));
    EXPECT_TRUE(readouts.count("F= 440.00"));
    // The median of 3 never lets the one sharp block in three through: for example, {440, 440,
    // 446} gives 440. So only "F= 440.00" appears.
    EXPECT_EQ(readouts.size(), smoothing == 1 ? 2u : 1u);
    FenPrinc->close();
    FenPrinc->Stop();
  }
}

// True as soon as one pure-white pixel is found; the no-sound text is the only white checked for.
bool HasWhite(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) == qRgb(255, 255, 255)) {
        return true;
      }
    }
  }
  return false;
}

// Where the design would show a quiet room, the waveform box says that no
// sound comes, within 2 s, and the first block of sound ends it.
TEST_F(WindowTest, NoSoundIsSaidInTheWaveformBoxAndTheFirstBlockOfSoundEndsIt) {
  Show();
  // With no source, up to 3 s for the window to say that no sound comes.
  for (int i = 0; i < 300 && !FenPrinc->NoInputShown(); ++i) {
    QTest::qWait(10);
  }
  ASSERT_TRUE(FenPrinc->NoInputShown());
  const QImage said = FenPrinc->Courbe->Picture();
  EXPECT_TRUE(HasWhite(said));
  // Row 128 is the middle of the 256-px-high waveform box, where the waveform view has its line.
  EXPECT_EQ(said.pixel(0, 128), qRgb(0, 0, 0)) << "no reference line under the text";

  TemporaryDirectory directory;
  // UseRecording switches the running window to the file and gives whether it could be read.
  ASSERT_TRUE(FenPrinc->UseRecording(ToneFile(directory, 440)));
  WaitForBlocks(1);
  ASSERT_GE(shown, 1);
  EXPECT_FALSE(FenPrinc->NoInputShown());
  EXPECT_EQ(FenPrinc->Courbe->Picture().pixel(0, 128), qRgb(0, 0, 255)) << "the waveform again";
}

// A recording dropped on the window is tuned against; one that cannot be read
// is told in one line, and the window goes on with what it had.
TEST_F(WindowTest, ADroppedRecordingIsTunedAgainstAndOneThatCannotBeReadChangesNothing) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory, 440);
  Show();
  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(tone))});
  // The drag enter must be accepted for a desktop to deliver the drop; both events are sent
  // straight to the window.
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FenPrinc.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FenPrinc.get(), &drop);
  WaitForBlocks(2);
  ASSERT_GE(shown, 2);
  EXPECT_EQ(FenPrinc->AfFreqPrecise->Caption(), "F= 440.00");

  const std::string notSound = directory.File("notes.txt");
  // A few bytes of plain text, which the window cannot read as sound.
  WriteBytes(notSound, {'D', 'o', ' ', 'R', 'e', '\n'});
  EXPECT_FALSE(FenPrinc->UseRecording(notSound));
  // Exactly one message box is a child of the window after the failure.
  const auto messages = FenPrinc->findChildren<QMessageBox*>();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front()->text().startsWith(QString::fromUtf8("Illisible : "))) << messages.front()->text().toStdString();
  const int before = shown;
  WaitForBlocks(before + 2);
  EXPECT_GE(shown, before + 2) << "the replay goes on";
  // The input state still names the recording that was dropped before.
  EXPECT_EQ(FenPrinc->InputStateText(), QString::fromUtf8("Enregistrement : ") + QString::fromStdString(tone));
}

// The needle view of a 442 Hz tone under A4 = 440: the needle 8 cents sharp,
// red, in place of the design's controls.
TEST_F(WindowTest, TheNeedleViewShowsTheSameAnalysisInPlaceOfTheDesignsControls) {
  TemporaryDirectory directory;
  Show(std::make_unique<ReplaySource>(ToneFile(directory, 442)), WindowSettings{Language::French, 2, 440, View::Needle, ""});
  EXPECT_TRUE(FenPrinc->NeedleBox->isVisible());
  // The needle view hides the design's controls, the list among them.
  EXPECT_FALSE(FenPrinc->ChoixApod->isVisible());
  WaitForBlocks(3);
  ASSERT_GE(shown, 3);
  // 441 is the window's horizontal centre (883 / 2). The x offset is 8, for 8 cents sharp, times
  // 6. 442 against 440 is 1200 × log2(442 / 440), about 7.85 cents, which rounds to 8.
  EXPECT_EQ(FenPrinc->NeedleBox->Picture().pixel(441 + 8 * 6, 296), qRgb(255, 0, 0));
}

// A flag changes the needle view's words at once, not with the next block.
TEST_F(WindowTest, TheNeedleViewChangesItsWordsWithTheLanguageAtOnce) {
  auto source = std::make_unique<ScriptedSource>();
  source->Play(SinesBlock({{442, 100}}));
  Show(std::move(source), WindowSettings{Language::French, 2, 440, View::Needle, ""});
  WaitForBlocks(2);
  ASSERT_GE(shown, 2);
  // Stopping, then processing the pending events, leaves a picture that no later block can change.
  FenPrinc->Stop();
  QCoreApplication::processEvents();
  const QImage french = FenPrinc->NeedleBox->Picture();
  FenPrinc->BoutonEn->click();
  // The click redraws the needle view's picture at once; no block has arrived since the stop.
  const QImage english = FenPrinc->NeedleBox->Picture();
  EXPECT_FALSE(english == french);
  FenPrinc->BoutonFr->click();
  // Back in French, the picture equals the first French one exactly.
  EXPECT_TRUE(FenPrinc->NeedleBox->Picture() == french);
}

// The needle view reads the fundamental and the design's view the lowest line,
// until the player chooses one pitch for every view; the choices are named in
// a player's words in both languages, the first saying what the view reads.
TEST_F(WindowTest, TheNeedleViewReadsTheFundamentalUnlessThePlayerChoosesOnePitchForEveryView) {
  // A low E string whose fundamental is too weak to make a line: its lowest line is E3.
  auto source = std::make_unique<ScriptedSource>();
  // 164.82, 247.23, 329.63 and 412.03 Hz are 2, 3, 4 and 5 times 82.41 Hz. The fundamental itself
  // is absent, so the lowest line is 164.82 Hz.
  source->Play(SinesBlock({{164.82, 40}, {247.23, 30}, {329.63, 20}, {412.03, 14}}));
  Show(std::move(source));
  WindowSettings saved;
  // Keeps the latest settings the window reports.
  FenPrinc->OnChoice = [&](const WindowSettings& choices) { saved = choices; };
  // What the window reads once the choice has reached the blocks shown (two
  // may have been under way with the one before); the design's readouts
  // follow the analysis in either view.
  const auto reads = [&] {
    const int before = shown;
    EXPECT_TRUE(WaitUntil([&] { return shown >= before + 3; }));
    return FenPrinc->AfFreqPrecise->Caption().left(7).toStdString();
  };
  EXPECT_EQ(reads(), "F= 164.") << "the design's view, as ever";
  FenPrinc->OpenPreferences();
  PreferencesDialog& dialog = *FenPrinc->Preferences();

  struct Names {
    Language language;
    View view;
    const char* byView;
  };
  for (const Names& names : {Names{Language::French, View::Spectrum, "Automatique : raie la plus basse"},
                             Names{Language::French, View::Needle, "Automatique : fondamentale"},
                             Names{Language::English, View::Spectrum, "Automatic: lowest line"},
                             Names{Language::English, View::Needle, "Automatic: fundamental"}}) {
    // The language's enum value is its index: French is 0, English is 1.
    dialog.LanguageChoice->activated(static_cast<int>(names.language));
    dialog.ViewChoice->activated(static_cast<int>(names.view));
    SCOPED_TRACE(names.byView);
    const bool english = names.language == Language::English;
    EXPECT_EQ(dialog.PitchChoice->count(), 3);
    EXPECT_EQ(dialog.PitchChoice->itemText(0).toStdString(), names.byView);
    EXPECT_EQ(dialog.PitchChoice->itemText(1).toStdString(),
              english ? "Lowest line (the original reading)" : "Raie la plus basse (lecture d'origine)");
    EXPECT_EQ(dialog.PitchChoice->itemText(2).toStdString(),
              english ? "Fundamental (strings, voice)" : "Fondamentale (cordes, voix)");
    // The automatic choice stays selected through every language and view.
    EXPECT_EQ(dialog.PitchChoice->currentIndex(), 0);
    // With the automatic choice, the needle view reads the fundamental (82) and the design's view
    // reads the lowest line (164).
    EXPECT_EQ(reads(), names.view == View::Needle ? "F=  82." : "F= 164.");
  }
  EXPECT_TRUE(FenPrinc->NeedleBox->isVisible());

  // A pitch chosen by the player applies to both views. The lowest line keeps the needle view at
  // 164.
  dialog.PitchChoice->activated(1);
  EXPECT_EQ(saved.pitch, PitchMode::Lowest);
  EXPECT_EQ(reads(), "F= 164.") << "the lowest line chosen for the needle view";
  dialog.ViewChoice->activated(0);
  EXPECT_EQ(reads(), "F= 164.");
  // The fundamental, chosen for every view, turns the design's view to 82 as well.
  dialog.PitchChoice->activated(2);
  EXPECT_EQ(saved.pitch, PitchMode::Harmonic);
  EXPECT_EQ(reads(), "F=  82.") << "the fundamental chosen for the design's view too";
  dialog.ViewChoice->activated(1);
  EXPECT_EQ(reads(), "F=  82.");
  // Back to automatic: the choice's first text names the needle view's reading, and each view
  // reads its own way again.
  dialog.PitchChoice->activated(0);
  EXPECT_EQ(saved.pitch, std::nullopt);
  EXPECT_EQ(dialog.PitchChoice->currentText().toStdString(), "Automatic: fundamental");
  EXPECT_EQ(reads(), "F=  82.");
  dialog.ViewChoice->activated(0);
  EXPECT_EQ(reads(), "F= 164.");
}

// The needle view's level bar shows each block's peak and the too-quiet level,
// which the sensitivity moves to its gate; below the gate no block has a pitch.
TEST_F(WindowTest, TheSensitivityGivesNoPitchBelowItsGateAndTheLevelBarMarksIt) {
  // Amplitude 8 of 128 is 20 × log10(8 / 128), about −24.1 dBFS.
  const SampleBlock quiet = SinesBlock({{440, 8}});  // -24.1 dBFS
  const SampleBlock loud = SinesBlock({{440, 100}});
  auto source = std::make_unique<ScriptedSource>();
  ScriptedSource& sound = *source;
  sound.Play(quiet);
  Show(std::move(source), {.view = View::Needle});
  WindowSettings saved;
  FenPrinc->OnChoice = [&](const WindowSettings& choices) { saved = choices; };
  // Waits for `blocks` more results, then returns the line under the spectrum: either the list of
  // lines or the unusable-signal text.
  const auto after = [&](int blocks) {
    const int before = shown;
    EXPECT_TRUE(WaitUntil([&] { return shown >= before + blocks; }));
    return FenPrinc->LabelFreq->Caption();
  };
  const QString lines = QString::fromUtf8("Fréquence approximatives des raies : ");
  // The level bar starts 300 px left of the window's centre, at x = 141.
  const int left = 883 / 2 - 300;
  const int row = 516 + 8;
  const auto bar = [&](int x) { return FenPrinc->NeedleBox->Picture().pixel(left + x, row); };
  EXPECT_TRUE(after(3).startsWith(lines)) << "no gate: the quiet A has its pitch";
  const LevelBar quietBar = LevelBarOf(PeakLevel(quiet));
  // LevelBarOf gives the filled length and the mark's column. Here the quiet block fills columns
  // 0–358, column 359 is black, and the no-gate mark is white at column 300.
  EXPECT_EQ(quietBar, (LevelBar{359, 300}));
  EXPECT_EQ(bar(358), qRgb(0, 160, 0));
  EXPECT_EQ(bar(359), kBlack);
  EXPECT_EQ(bar(300), kWhite);

  FenPrinc->OpenPreferences();
  PreferencesDialog& dialog = *FenPrinc->Preferences();
  EXPECT_EQ(dialog.GateChoice->text().toStdString(), "Tout niveau (aucun seuil)");
  // A gate of −20 dBFS lies above the quiet A's −24.1 dBFS, so the quiet blocks have no pitch from
  // now on.
  dialog.GateChoice->setValue(-20);
  EXPECT_EQ(saved.gate, -20);
  EXPECT_EQ(dialog.GateChoice->text().toStdString(), "au-dessus de -20 dBFS");
  // The mark moves at once, before any new block: column 400 turns white, and the level below it
  // turns grey.
  EXPECT_EQ(bar(400), kWhite) << "the mark moves to the gate at once";
  EXPECT_EQ(bar(300), qRgb(128, 128, 128)) << "and the level below it is too quiet";
  EXPECT_EQ(after(3), QString::fromUtf8("Signal non exploitable"));
  // Checked twice to show that the quiet A keeps being refused, block after block.
  EXPECT_EQ(after(3), QString::fromUtf8("Signal non exploitable"));

  sound.Play(loud);
  EXPECT_TRUE(after(3).startsWith(lines));
  // Computes the loud bar with the same gate, so the green end and the black column can be found
  // without knowing the loud level.
  const LevelBar loudBar = LevelBarOf(PeakLevel(loud), -20);
  EXPECT_EQ(bar(loudBar.filled - 1), qRgb(0, 160, 0));
  EXPECT_EQ(bar(loudBar.filled), kBlack);

  dialog.LanguageChoice->activated(1);
  EXPECT_EQ(dialog.GateChoice->text().toStdString(), "above -20 dBFS");
  // The box's minimum is "no gate", reported as nullopt.
  dialog.GateChoice->setValue(dialog.GateChoice->minimum());
  EXPECT_EQ(saved.gate, std::nullopt);
  EXPECT_EQ(dialog.GateChoice->text().toStdString(), "Any level (no gate)");
  sound.Play(quiet);
  // With no gate, the quiet A has its pitch again, now in English.
  EXPECT_TRUE(after(3).startsWith("Approximate frequencies"));
}

}  // namespace
}  // namespace tonvelle::test
