// The preferences dialog: a form of labelled controls, each with its key and
// its accessible name in the language shown.
#include "app/preferences_dialog.h"

#include "analysis/cents_scale.h"
#include "analysis/level_gate.h"
#include "analysis/pitch_smoothing.h"
#include "analysis/window_functions.h"
#include "app/qt_text.h"
#include "texts/texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tonvelle {

namespace {

// A label's text without its key mark and its colon, for screen readers.
QString Spoken(std::string_view label) {
  QString spoken = Text(label);
  spoken.remove('&');
  while (spoken.endsWith(':') || spoken.endsWith(' ') || spoken.endsWith(QChar(0x00A0))) {
    spoken.chop(1);
  }
  return spoken;
}

// The gate box's value that stands for no gate, below every gate.
constexpr int kNoGate = kLowestGate - 1;

}  // namespace

PreferencesDialog::PreferencesDialog(QWidget* window)
    : QDialog(window), sourcesChanged_([this] { ListSources(); }) {
  SourceChoice = new QComboBox(this);
  A4Choice = new QDoubleSpinBox(this);
  A4Choice->setRange(kLowestA4, kHighestA4);
  A4Choice->setDecimals(2);
  A4Choice->setSingleStep(0.01);
  A4Choice->setSuffix(" Hz");
  StandardA4 = new QPushButton(this);
  LanguageChoice = new QComboBox(this);
  LanguageChoice->addItems({QString::fromUtf8("Français"), "English"});
  WindowFunction = new QComboBox(this);
  for (int i = 0; i < kWindowCount; ++i) {
    WindowFunction->addItem("");
  }
  ViewChoice = new QComboBox(this);
  ViewChoice->addItems({"", ""});
  PitchChoice = new QComboBox(this);
  PitchChoice->addItems({"", "", ""});
  SmoothingChoice = new QSpinBox(this);
  SmoothingChoice->setRange(1, kLongestSmoothing);
  GateChoice = new QSpinBox(this);
  GateChoice->setRange(kNoGate, kHighestGate);
  GateChoice->setSuffix(" dBFS");
  // A number typed into a box is handed to the window once editing ends (Enter,
  // or the focus leaving the box), not at every key: the window shows each
  // choice back in the box, which would rewrite "442" as "442.00 Hz" under the
  // cursor and refuse the ".5" that follows.
  A4Choice->setKeyboardTracking(false);
  SmoothingChoice->setKeyboardTracking(false);
  GateChoice->setKeyboardTracking(false);
  InputState = new QLabel(this);
  InputState->setWordWrap(true);
  InputState->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  InputState->setFocusPolicy(Qt::TabFocus);
  CloseButton = new QPushButton(this);

  auto* a4Row = new QHBoxLayout;
  a4Row->addWidget(A4Choice, 1);
  a4Row->addWidget(StandardA4);
  auto* form = new QFormLayout;
  form->addRow(new QLabel(this), SourceChoice);
  form->addRow(new QLabel(this), a4Row);
  form->addRow(new QLabel(this), LanguageChoice);
  form->addRow(new QLabel(this), WindowFunction);
  form->addRow(new QLabel(this), ViewChoice);
  form->addRow(new QLabel(this), PitchChoice);
  form->addRow(new QLabel(this), SmoothingChoice);
  form->addRow(new QLabel(this), GateChoice);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(InputState);
  layout->addLayout(buttons);

  connect(SourceChoice, &QComboBox::activated, this, [this](int row) {
    const std::string device = row <= 0 || row > static_cast<int>(sources_.size()) ? "" : sources_[row - 1].name;
    if (OnDevice) {
      OnDevice(device);
    }
  });
  connect(A4Choice, &QDoubleSpinBox::valueChanged, this,
          [this](double a4) { Choose([&](WindowSettings& chosen) { chosen.a4 = a4; }); });
  connect(StandardA4, &QPushButton::clicked, this, [this] { A4Choice->setValue(kStandardA4); });
  // The lists' rows are in the order of their vocabularies.
  connect(LanguageChoice, &QComboBox::activated, this, [this](int row) {
    Choose([&](WindowSettings& chosen) { chosen.language = static_cast<Language>(row); });
  });
  connect(WindowFunction, &QComboBox::activated, this,
          [this](int row) { Choose([&](WindowSettings& chosen) { chosen.windowFunction = row; }); });
  connect(ViewChoice, &QComboBox::activated, this,
          [this](int row) { Choose([&](WindowSettings& chosen) { chosen.view = static_cast<View>(row); }); });
  connect(PitchChoice, &QComboBox::activated, this, [this](int row) {
    Choose([&](WindowSettings& chosen) {
      chosen.pitch = row == 0 ? std::nullopt : std::optional(static_cast<PitchMode>(row - 1));
    });
  });
  connect(SmoothingChoice, &QSpinBox::valueChanged, this,
          [this](int blocks) { Choose([&](WindowSettings& chosen) { chosen.smoothing = blocks; }); });
  connect(GateChoice, &QSpinBox::valueChanged, this, [this](int level) {
    Choose([&](WindowSettings& chosen) { chosen.gate = level == kNoGate ? std::nullopt : std::optional(level); });
  });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
  SizeForBothLanguages();
}

// Each control is made at least as wide as its widest text in either language,
// and the input's state at least as tall as the tallest of the states the
// dialog words itself, at the dialog's width: nothing is cut in either
// language, and the dialog keeps its size as the language and the state change.
void PreferencesDialog::SizeForBothLanguages() {
  const Language languages[] = {Language::French, Language::English};
  // A combo box measures its items once unless it follows its contents.
  for (QComboBox* list : {SourceChoice, LanguageChoice, WindowFunction, ViewChoice, PitchChoice}) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  }
  std::map<QWidget*, int> widths;
  // The pitch's first row names what each view reads: measured in both views.
  for (const Language language : languages) {
    for (const View view : {View::Spectrum, View::Needle}) {
      shown_.view = view;
      NameControls(language);
      SourceChoice->clear();
      SourceChoice->addItem(Text(AddedTextsOf(language).systemDefault));
      for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != InputState) {
          widths[control] = std::max(widths[control], control->sizeHint().width());
        }
      }
    }
  }
  shown_ = {};
  for (const auto& [control, width] : widths) {
    control->setMinimumWidth(width);
  }
  // The sources the server has are sized once, when the dialog is first shown.
  SourceChoice->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);

  const QMargins margins = layout()->contentsMargins();
  const int stateWidth = layout()->sizeHint().width() - margins.left() - margins.right();
  int stateHeight = 0;
  for (const Language language : languages) {
    const AddedTexts& texts = AddedTextsOf(language);
    for (const QString& state :
         {Text(texts.listeningTo) + Text(texts.systemDefault), Text(texts.noServer), Text(texts.sourceMissing)}) {
      InputState->setText(state);
      stateHeight = std::max(stateHeight, InputState->heightForWidth(stateWidth));
    }
  }
  InputState->clear();
  InputState->setMinimumHeight(stateHeight);
}

void PreferencesDialog::Quietly(const std::function<void()>& change) {
  const QSignalBlocker a(SourceChoice), b(A4Choice), c(LanguageChoice), d(WindowFunction), e(ViewChoice),
      f(PitchChoice), g(SmoothingChoice), h(GateChoice);
  change();
}

void PreferencesDialog::Choose(const std::function<void(WindowSettings& chosen)>& change) {
  WindowSettings chosen = shown_;
  change(chosen);
  if (OnChoice) {
    OnChoice(chosen);
  }
}

void PreferencesDialog::Reflect(const WindowSettings& settings) {
  shown_ = settings;
  Quietly([&] {
    A4Choice->setValue(settings.a4);
    LanguageChoice->setCurrentIndex(static_cast<int>(settings.language));
    WindowFunction->setCurrentIndex(settings.windowFunction);
    ViewChoice->setCurrentIndex(static_cast<int>(settings.view));
    PitchChoice->setCurrentIndex(settings.pitch ? static_cast<int>(*settings.pitch) + 1 : 0);
    SmoothingChoice->setValue(settings.smoothing);
    GateChoice->setValue(settings.gate.value_or(kNoGate));
  });
  NameControls(settings.language);
  ListSources();
}

void PreferencesDialog::SetState(const QString& state) { InputState->setText(state); }

QString PreferencesDialog::DescriptionOf(const std::string& device) const {
  for (const PulseSourceInfo& source : sources_) {
    if (source.name == device) {
      return QString::fromStdString(source.description.empty() ? source.name : source.description);
    }
  }
  return device.empty() ? Text(AddedTextsOf(shown_.language).systemDefault)
                        : QString::fromStdString(device);
}

// The default input first, then the server's sources by description; a chosen
// source the server lacks stays in the list, by name, so that the choice shows.
void PreferencesDialog::ListSources() {
  if (watcher_ != nullptr) {
    sources_ = watcher_->Sources();
  }
  const bool listed = shown_.device.empty() || std::any_of(sources_.begin(), sources_.end(), [&](const auto& source) {
                        return source.name == shown_.device;
                      });
  if (!listed) {
    sources_.push_back({shown_.device, "", false});
  }
  Quietly([&] {
    SourceChoice->clear();
    SourceChoice->addItem(DescriptionOf(""));
    int current = 0;
    for (const PulseSourceInfo& source : sources_) {
      SourceChoice->addItem(DescriptionOf(source.name));
      if (source.name == shown_.device) {
        current = SourceChoice->count() - 1;
      }
    }
    SourceChoice->setCurrentIndex(current);
  });
}

void PreferencesDialog::NameControls(Language language) {
  const AddedTexts& texts = AddedTextsOf(language);
  setWindowTitle(Text(texts.preferencesTitle));
  auto* form = findChild<QFormLayout*>();
  const std::pair<QWidget*, std::string_view> rows[] = {
      {SourceChoice, texts.soundInput},  {A4Choice, texts.a4},     {LanguageChoice, texts.language},
      {WindowFunction, texts.windowing}, {ViewChoice, texts.view}, {PitchChoice, texts.pitch},
      {SmoothingChoice, texts.smoothing}, {GateChoice, texts.sensitivity}};
  for (int row = 0; row < form->rowCount(); ++row) {
    auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
    label->setText(Text(rows[row].second));
    label->setBuddy(rows[row].first);
    rows[row].first->setAccessibleName(Spoken(rows[row].second));
  }
  StandardA4->setText(Text(texts.standardA4));
  StandardA4->setAccessibleName(Spoken(texts.a4) + " " + Text(texts.standardA4));
  Quietly([&] {
    for (int i = 0; i < kWindowCount; ++i) {
      WindowFunction->setItemText(i, Text(WindowFunctionItem(i, language)));
    }
    ViewChoice->setItemText(0, Text(texts.spectrumView));
    ViewChoice->setItemText(1, Text(texts.needleView));
    PitchChoice->setItemText(0, Text(shown_.view == View::Needle ? texts.byViewFundamental : texts.byViewLowest));
    PitchChoice->setItemText(1 + static_cast<int>(PitchMode::Lowest), Text(texts.lowestLine));
    PitchChoice->setItemText(1 + static_cast<int>(PitchMode::Harmonic), Text(texts.fundamental));
    SmoothingChoice->setSpecialValueText(Text(texts.noSmoothing));
    SmoothingChoice->setSuffix(Text(texts.smoothingBlocks));
    GateChoice->setSpecialValueText(Text(texts.anyLevel));
    GateChoice->setPrefix(Text(texts.aboveLevel));
  });
  InputState->setAccessibleName(InputState->text());
  CloseButton->setText(Text(texts.close));
  CloseButton->setAccessibleName(Spoken(texts.close));
}

void PreferencesDialog::showEvent(QShowEvent* event) {
  if (watcher_ == nullptr) {
    watcher_ = std::make_unique<SourceWatcher>([this] { sourcesChanged_.Wake(); });
  }
  QDialog::showEvent(event);
}

void PreferencesDialog::hideEvent(QHideEvent* event) {
  watcher_.reset();
  QDialog::hideEvent(event);
}

}  // namespace tonvelle
