// The main window: layout, start-up, handlers and the language switch; it shows
// what its input session gives it.
#include "app/fen_princ.h"

#include "app/input_menu.h"
#include "app/pictures.h"
#include "app/qt_text.h"
#include "app/preferences_dialog.h"
#include "display/affiche_resultats.h"
#include "display/affiche_signal.h"
#include "analysis/level_gate.h"
#include "analysis/peak_level.h"
#include "display/needle_view.h"
#include "display/no_input.h"
#include "canvas/sans_font.h"
#include "recordings/recording.h"
#include "texts/texts.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QUrl>

namespace tonvelle {

namespace {

QToolButton* FlagButton(QWidget* parent, const QRect& geometry, const QPixmap& glyph, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setGeometry(geometry);
  button->setCheckable(true);
  button->setIcon(QIcon(glyph));
  button->setIconSize(glyph.size());
  button->setToolTip(QString::fromUtf8(hint));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TFenPrinc::TFenPrinc(std::unique_ptr<SoundSource> source, const QString& webAddress, const WindowSettings& settings,
                     const std::string& recording)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      webAddress_(webAddress),
      settings_(settings),
      wakeUp_([this] { ShowLatest(); }),
      input_(std::move(source), {settings.device, recording},
             {.tuner = {.windowFunction = settings.windowFunction,
                        .a4 = settings.a4,
                        .pitchMode = settings.PitchInForce(),
                        .gate = settings.gate},
              .smoothing = settings.smoothing},
             [this] { wakeUp_.Wake(); }) {
  setWindowTitle("Tonvelle");
  setWindowIcon(TunerIcon());
  setFixedSize(883, 664);
  setFont(SansFont(11));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  CreateControls();
  CreateShortcuts();
  setAcceptDrops(true);
  noInputTimer_.setSingleShot(true);
  noInputTimer_.setInterval(2000);
  connect(&noInputTimer_, &QTimer::timeout, this, [this] { ShowNoInput(); });
  stateTimer_.setInterval(500);
  connect(&stateTimer_, &QTimer::timeout, this, [this] {
    if (preferences_ != nullptr) {
      preferences_->SetState(InputStateText());
    }
  });
  views_ = {{&Courbe->Surface(), Courbe->Width(), Courbe->Height()},
           {&Frequences->Surface(), Frequences->Width(), Frequences->Height()},
           {&Note->Surface(), Note->Width(), Note->Height()},
           [this](const QString& caption) { LabelFreq->SetCaption(caption); },
           [this](const QString& caption) { AfFreqPrecise->SetCaption(caption); },
           [this](const QString& caption) { AfFreqInf->SetCaption(caption); },
           [this](const QString& caption) { AfFreqSup->SetCaption(caption); },
           &Texts};
}

TFenPrinc::~TFenPrinc() { Stop(); }

void TFenPrinc::CreateControls() {
  const Rgb background = palette().color(QPalette::Button).rgb();
  using Sizing = Label::Sizing;

  Courbe = new PaintBox(this, QRect(40, 16, 801, 256), background);
  Frequences = new PaintBox(this, QRect(40, 296, 657, 177), background);
  LabelFreq = new Label(this, QRect(40, 496, 665, 17), Sizing::Fixed);

  ChoixApod = new QListWidget(this);
  ChoixApod->setGeometry(736, 392, 105, 81);
  ChoixApod->setSelectionMode(QAbstractItemView::SingleSelection);
  ChoixApod->setUniformItemSizes(true);
  ChoixApod->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChoixApod->setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < kWindowCount; ++i) {
    auto* entry = new QListWidgetItem(Text(WindowFunctionItem(i, Language::French)), ChoixApod);
    entry->setSizeHint(QSize(0, 13));
  }
  // Only the user's changes of selection reach the handler: the program's own
  // changes are made with the list's signals blocked.
  connect(ChoixApod, &QListWidget::currentRowChanged, this, [this] { ChoixApodClick(); });
  connect(ChoixApod, &QListWidget::itemSelectionChanged, this, [this] { KeepWindowInUseSelected(); });

  LabelApod = new Label(this, QRect(744, 360, 87, 24), Sizing::ToText);
  LabelApod->setFont(SansFont(19));

  Note = new PaintBox(this, QRect(64, 536, 617, 89), background);
  Note->setFont(SansFont(32, true));
  Note->BoxFont = {Note->font(), kWhite};

  LinkLabel = new Label(this, QRect(504, 640, 101, 13), Sizing::ToText);
  LinkLabel->setFont(SansFont(11, false, true));
  QPalette navy = LinkLabel->palette();
  navy.setColor(QPalette::WindowText, QColor(kNavy));
  LinkLabel->setPalette(navy);
  LinkLabel->setCursor(Qt::PointingHandCursor);
  LinkLabel->SetCaption(webAddress_);
  LinkLabel->OnClick = [this] { OpenWebAddress(); };

  AfFreqInf = new Label(this, QRect(728, 536, 113, 17), Sizing::Fixed);
  AfFreqPrecise = new Label(this, QRect(728, 568, 121, 25), Sizing::Fixed);
  AfFreqPrecise->setFont(SansFont(19, true));
  AfFreqSup = new Label(this, QRect(728, 608, 121, 17), Sizing::Fixed);

  CopyrightLabel = new Label(this, QRect(384, 640, 107, 13), Sizing::ToText);
  CopyrightLabel->SetCaption(QString::fromUtf8("© 2026 Tonvelle"));
  VersionLabel = new Label(this, QRect(24, 640, 129, 13), Sizing::ToText);
  VersionLabel->SetCaption("Version 1.1 du 18 mai 2002");

  BoutonFr = FlagButton(this, QRect(736, 304, 40, 30), FrenchFlagGlyph(), "Version française");
  BoutonEn = FlagButton(this, QRect(792, 304, 40, 30), UnionFlagGlyph(), "English version");
  // An exclusive group: exactly one flag is pressed, and clicking the pressed one
  // leaves it pressed and still runs its handler.
  flagGroup_ = new QButtonGroup(this);
  flagGroup_->setExclusive(true);
  flagGroup_->addButton(BoutonFr);
  flagGroup_->addButton(BoutonEn);
  (settings_.language == Language::English ? BoutonEn : BoutonFr)->setChecked(true);
  connect(BoutonFr, &QToolButton::clicked, this, [this] { BoutonFrClick(); });
  connect(BoutonEn, &QToolButton::clicked, this, [this] { BoutonEnClick(); });
}

void TFenPrinc::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    StartOnFirstShow();
  }
  QWidget::showEvent(event);
}

// Ctrl+Q closes the window as its close button does; Alt+F and Alt+E press the
// flags, which never take the focus from the list; Ctrl+, opens the preferences.
void TFenPrinc::CreateShortcuts() {
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, [this] { close(); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this), &QShortcut::activated, this,
          [this] { OpenPreferences(); });
  connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this), &QShortcut::activated, BoutonFr,
          &QToolButton::click);
  connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_E), this), &QShortcut::activated, BoutonEn,
          &QToolButton::click);
}

void TFenPrinc::StartOnFirstShow() {
  ChangeLangue(BoutonEn->isChecked());
  NumFenetrage = settings_.windowFunction;
  {
    const QSignalBlocker programChange(ChoixApod);
    ChoixApod->setCurrentRow(NumFenetrage);
  }
  ChoixApod->setFocus();
  ShowNeedleView(settings_.view == View::Needle);
  input_.Start();
  noInputTimer_.start();
}

// The block is drawn before its results are shown, in one turn of the event
// loop, so no picture ever mixes two blocks' results.
void TFenPrinc::ShowLatest() {
  const std::shared_ptr<const AnalysedBlock> block = input_.Take();
  if (block == nullptr) {
    return;
  }
  if (block->captured) {
    noInput_ = false;
    noInputTimer_.start();
  }
  if (noInput_) {
    ShowNoInput();
  } else {
    AfficheSignal(views_, block->Echantillons);
  }
  const PitchResults& results = input_.Shown(*block);
  AfficheResultats(views_, results);
  // The needle view is drawn again only when what it shows changes: a held
  // note costs nothing from block to block but its level bar, and that only
  // when the bar changes.
  const double quiet = QuietLevelOf(settings_.gate);
  const NeedleReading next =
      NextReading(reading_, results, input_.Settled(), block->Echantillons, CurrentLanguage(), quiet);
  peak_ = PeakLevel(block->Echantillons);
  const LevelBar level = LevelBarOf(peak_, quiet);
  const bool changed = next != reading_;
  const bool levelChanged = level != level_;
  reading_ = next;
  level_ = level;
  if (NeedleBox != nullptr && NeedleBox->isVisible()) {
    if (changed) {
      DrawNeedle();
    } else if (levelChanged) {
      DrawLevelBar({&NeedleBox->Surface(), NeedleBox->Width(), NeedleBox->Height()}, level_,
                   palette().color(QPalette::Button).rgb());
    }
  }
  if (OnResultsShown) {
    OnResultsShown();
  }
}

void TFenPrinc::ChoixApodClick() {
  if (ChoixApod->currentRow() >= 0) {
    NumFenetrage = ChoixApod->currentRow();
    input_.SetWindowFunction(NumFenetrage);
    ChoiceMade();
  }
}

void TFenPrinc::ChoiceMade() {
  settings_.language = CurrentLanguage();
  settings_.windowFunction = NumFenetrage;
  if (preferences_ != nullptr) {
    preferences_->Reflect(settings_);
  }
  if (OnChoice) {
    OnChoice(settings_);
  }
}

// While no sound comes the waveform box says so, in place of the block of
// silence the engine analyses meanwhile; the first block of sound ends it.
void TFenPrinc::ShowNoInput() {
  noInput_ = true;
  DrawNoInput(views_.Courbe, Text(AddedTextsOf(CurrentLanguage()).noInput), SansFont(19));
}

void TFenPrinc::ShowNeedleView(bool needle) {
  settings_.view = needle ? View::Needle : View::Spectrum;
  // Each view has its own pitch mode unless the player chose one for both.
  input_.SetPitchMode(settings_.PitchInForce());
  for (QWidget* control : Controls()) {
    control->setVisible(!needle);
  }
  if (needle && NeedleBox == nullptr) {
    // Made the first time it is chosen: a window that never shows it pays nothing for it.
    NeedleBox = new PaintBox(this, rect(), palette().color(QPalette::Button).rgb());
  }
  if (NeedleBox != nullptr) {
    NeedleBox->setVisible(needle);
  }
  if (needle) {
    DrawNeedle();
  } else {
    ChoixApod->setFocus();
  }
}

void TFenPrinc::Apply(const WindowSettings& chosen) {
  if (chosen.language != CurrentLanguage()) {
    (chosen.language == Language::English ? BoutonEn : BoutonFr)->click();
  }
  if (chosen.windowFunction != NumFenetrage) {
    ChoixApod->setCurrentRow(chosen.windowFunction);
  }
  if (chosen.a4 != settings_.a4) {
    ApplyA4(chosen.a4);
  }
  if (chosen.view != settings_.view) {
    ShowNeedleView(chosen.view == View::Needle);
    ChoiceMade();
  }
  if (chosen.pitch != settings_.pitch) {
    ApplyPitch(chosen.pitch);
  }
  if (chosen.gate != settings_.gate) {
    ApplyGate(chosen.gate);
  }
  if (chosen.smoothing != settings_.smoothing) {
    ApplySmoothing(chosen.smoothing);
  }
}

void TFenPrinc::DrawNeedle() {
  DrawNeedleView({&NeedleBox->Surface(), NeedleBox->Width(), NeedleBox->Height()}, reading_,
                 palette().color(QPalette::Button).rgb(), level_);
}

void TFenPrinc::ApplyA4(double a4) {
  input_.SetA4(a4);
  settings_.a4 = a4;
  ChoiceMade();
}

void TFenPrinc::ApplySmoothing(int blocks) {
  input_.SetSmoothing(blocks);
  settings_.smoothing = input_.Smoothing();
  ChoiceMade();
}

void TFenPrinc::ApplyPitch(std::optional<PitchMode> mode) {
  settings_.pitch = mode;
  input_.SetPitchMode(settings_.PitchInForce());
  ChoiceMade();
}

// The too-quiet mark moves to the gate at once.
void TFenPrinc::ApplyGate(std::optional<int> gate) {
  input_.SetGate(gate);
  settings_.gate = gate;
  level_ = LevelBarOf(peak_, QuietLevelOf(gate));
  if (NeedleBox != nullptr && NeedleBox->isVisible()) {
    DrawNeedle();
  }
  ChoiceMade();
}

void TFenPrinc::UseDevice(const std::string& device) {
  settings_.device = device;
  input_.ListenTo(device);
}

bool TFenPrinc::UseRecording(const std::string& path) {
  try {
    input_.Replay(path);
  } catch (const RecordingError& error) {
    auto* message = new QMessageBox(QMessageBox::Warning, "Tonvelle",
                                    Text(AddedTextsOf(CurrentLanguage()).cannotRead) + QString::fromUtf8(error.what()),
                                    QMessageBox::Ok, this);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
    return false;
  }
  return true;
}

QString TFenPrinc::InputStateText() const {
  const AddedTexts& texts = AddedTextsOf(CurrentLanguage());
  const InputReport input = input_.Report();
  switch (input.status) {
    case InputStatus::Stopped:
      return "";
    case InputStatus::Listening:
      return Text(texts.listeningTo) +
             (preferences_ != nullptr ? preferences_->DescriptionOf(settings_.device)
                                      : QString::fromStdString(settings_.device));
    case InputStatus::Replaying:
      return Text(texts.replaying) + QString::fromStdString(input_.Choice().recording);
    case InputStatus::RecordingUnplayable:
      return Text(texts.cannotRead) + QString::fromStdString(input.detail);
    case InputStatus::SourceMissing:
      return Text(texts.sourceMissing);
    case InputStatus::NoServer:
      return Text(texts.noServer);
  }
  return "";
}

void TFenPrinc::OpenPreferences() {
  if (preferences_ == nullptr) {
    preferences_ = new PreferencesDialog(this);
    preferences_->OnDevice = [this](const std::string& device) {
      UseDevice(device);
      ChoiceMade();
    };
    preferences_->OnChoice = [this](const WindowSettings& chosen) { Apply(chosen); };
  }
  preferences_->Reflect(settings_);
  preferences_->SetState(InputStateText());
  stateTimer_.start();
  preferences_->show();
  preferences_->raise();
  preferences_->activateWindow();
}

// A right click anywhere in the window: the preferences and the recordings.
void TFenPrinc::contextMenuEvent(QContextMenuEvent* event) {
  ShowInputMenu(this, event->globalPos(), CurrentLanguage(), !input_.Choice().recording.empty(),
                {.openPreferences = [this] { OpenPreferences(); },
                 .useRecording = [this](const std::string& path) { UseRecording(path); },
                 .backToInput = [this] { UseDevice(settings_.device); }});
}

void TFenPrinc::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedRecording(*event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TFenPrinc::dropEvent(QDropEvent* event) {
  if (const std::optional<std::string> path = DroppedRecording(*event->mimeData())) {
    event->acceptProposedAction();
    UseRecording(*path);
  }
}

// A list box lets the user clear its selection (Ctrl+click on the selected item,
// Ctrl+Space, a click below the last item), but the analysis always uses one
// window function: the highlight goes back to it at once.
void TFenPrinc::KeepWindowInUseSelected() {
  if (ChoixApod->selectedItems().isEmpty()) {
    const QSignalBlocker programChange(ChoixApod);
    ChoixApod->setCurrentRow(NumFenetrage);
  }
}

void TFenPrinc::OpenWebAddress() {
  // Only web addresses are handed to the desktop, and never through a shell.
  const QUrl address(webAddress_, QUrl::StrictMode);
  if (address.isValid() && (address.scheme() == "http" || address.scheme() == "https")) {
    QDesktopServices::openUrl(address);
  }
}

void TFenPrinc::BoutonEnClick() {
  ChangeLangue(BoutonEn->isChecked());
  ChoiceMade();
}

void TFenPrinc::BoutonFrClick() {
  ChangeLangue(BoutonEn->isChecked());
  ChoiceMade();
}

void TFenPrinc::ChangeLangue(bool English) {
  const LanguageTexts& texts = TextsOf(English ? Language::English : Language::French);
  for (int i = 0; i < 12; ++i) {
    Texts.NomsNotes[i].clear();
    Texts.DemiLargeursNotes[i] = 0;
  }
  LabelApod->SetCaption(Text(texts.windowing));
  ChoixApod->item(0)->setText(Text(texts.noWindow));
  ChoixApod->setToolTip(Text(texts.hintWindowing));
  Courbe->setToolTip(Text(texts.hintSignal));
  Frequences->setToolTip(Text(texts.hintFrequencies));
  Note->setToolTip(Text(texts.hintNote));
  AfFreqInf->setToolTip(Text(texts.hintLower));
  AfFreqSup->setToolTip(Text(texts.hintUpper));
  AfFreqPrecise->setToolTip(Text(texts.hintAccurate));
  LinkLabel->setToolTip(Text(texts.hintLink));
  if (noInput_) {
    ShowNoInput();
  }
  Texts.TexteInexploitable = Text(texts.unusable);
  Texts.TexteRaies = Text(texts.linesPrefix);
  NameControls(English ? Language::English : Language::French);

  Canvas& canvas = Note->Surface();
  canvas.Font = Note->BoxFont;
  for (int i : {0, 2, 4, 5, 7, 9, 11}) {
    Texts.NomsNotes[i] = Text(texts.noteNames[i]);
    const QSize extent = canvas.TextExtent(Texts.NomsNotes[i]);
    Texts.DemiLargeursNotes[i] = extent.width() / 2;
    if (extent.height() > Texts.HauteurNotes) {
      Texts.HauteurNotes = extent.height();
    }
  }
  // The needle view says what it shows in the new language at once.
  reading_ = InWordsOf(reading_, English ? Language::English : Language::French);
  if (NeedleBox != nullptr && NeedleBox->isVisible()) {
    DrawNeedle();
  }
}

void TFenPrinc::closeEvent(QCloseEvent* event) {
  Stop();
  QWidget::closeEvent(event);
}

// Every wait of the engine can be cut short, so this returns at once, whatever
// the sound server is doing.
void TFenPrinc::Stop() { input_.Stop(); }

std::array<QWidget*, kControlCount> TFenPrinc::Controls() const {
  return {Courbe, Frequences, LabelFreq,     ChoixApod, LabelApod,      Note,     LinkLabel,
          AfFreqInf, AfFreqPrecise, AfFreqSup, CopyrightLabel, VersionLabel, BoutonFr, BoutonEn};
}

// The names and descriptions that screen readers give the controls, in the language shown.
void TFenPrinc::NameControls(Language language) {
  const std::array<QWidget*, kControlCount> controls = Controls();
  const auto& texts = AccessibleTextsOf(language);
  for (int i = 0; i < kControlCount; ++i) {
    controls[i]->setAccessibleName(Text(texts[i].name));
    controls[i]->setAccessibleDescription(Text(texts[i].description));
  }
}

}  // namespace tonvelle
