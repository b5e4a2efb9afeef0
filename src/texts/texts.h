// Every text of the program that depends on the language, in both languages.
#pragma once

#include <array>
#include <string_view>

namespace tonvelle {

enum class Language { French, English };

struct LanguageTexts {
  std::string_view windowing;           // caption of LabelApod
  std::string_view noWindow;            // item 0 of ChoixApod
  std::string_view hintWindowing;       // hint of ChoixApod
  std::string_view hintSignal;          // hint of Courbe
  std::string_view hintFrequencies;     // hint of Frequences
  std::string_view hintNote;            // hint of Note
  std::string_view hintLower;           // hint of AfFreqInf
  std::string_view hintUpper;           // hint of AfFreqSup
  std::string_view hintAccurate;        // hint of AfFreqPrecise
  std::string_view hintLink;            // hint of LinkLabel
  std::string_view unusable;            // TexteInexploitable
  std::string_view linesPrefix;         // TexteRaies
  std::array<std::string_view, 12> noteNames;  // by semitone from C; empty for the sharps
};

const LanguageTexts& TextsOf(Language language);

// What screen readers say of each control of the window, in the order the
// window declares them: Courbe, Frequences, LabelFreq, ChoixApod, LabelApod,
// Note, LinkLabel, AfFreqInf, AfFreqPrecise, AfFreqSup, CopyrightLabel, VersionLabel, BoutonFr, BoutonEn.
struct AccessibleText {
  std::string_view name;
  std::string_view description;
};
constexpr int kControlCount = 14;
const std::array<AccessibleText, kControlCount>& AccessibleTextsOf(Language language);

// The texts of tonvelle-analyse's own reports, which the window does not show.
struct ReportTexts {
  std::string_view unusable;  // a block without a usable pitch
  std::string_view tooQuiet;  // ... that is too quiet for one
};

const ReportTexts& ReportTextsOf(Language language);

}  // namespace tonvelle
