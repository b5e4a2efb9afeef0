// Every text of the program that depends on the language, in both languages.
#pragma once

#include "analysis/vocabulary.h"

#include <array>
#include <string>
#include <string_view>

namespace tonvelle {

enum class Language { French, English };

// The languages' names on the command lines, in the settings file and in results.
constexpr Vocabulary<Language, 2> kLanguages{{"fr", "en"}};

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
  std::string_view spread;    // a held note's interquartile range of cents
  std::string_view inTune;    // ... and its share of blocks within ±5 cents
  std::string_view flat;      // a held note's median below the note ...
  std::string_view sharp;     // ... and above it, by more than 5 cents
  std::string_view medians;   // the chart's list of held notes and their medians
  std::string_view noNote;    // ... when there is none
  std::string_view within5;   // the chart's legend of its colours
  std::string_view within15;
  std::string_view furtherOff;
};

const ReportTexts& ReportTextsOf(Language language);

// The name of window function `index` in the window's list: the word for none
// in the language, then Bartlett, Hanning, Hamming and Blackman.
std::string_view WindowFunctionItem(int index, Language language);

// The name of a semitone (0 is C) with its sharp: "Do#", "C#" for those the
// ruler leaves unnamed.
std::string NoteNameOf(int semitone, Language language);

// The texts of what the window adds around the design: the preferences, the
// input's state, the recordings and the needle view. "&" marks a key.
struct AddedTexts {
  std::string_view preferencesTitle;
  std::string_view preferences;        // the context menu's entry
  std::string_view openRecording;
  std::string_view backToInput;
  std::string_view recordingFiles;     // the file dialog's filter name
  std::string_view soundInput;
  std::string_view systemDefault;
  std::string_view a4;
  std::string_view standardA4;
  std::string_view language;
  std::string_view windowing;
  std::string_view view;
  std::string_view spectrumView;
  std::string_view needleView;
  std::string_view pitch;
  std::string_view lowestLine;         // the pitch of the lowest spectral line
  std::string_view fundamental;        // the pitch of the harmonics' fundamental
  std::string_view byViewLowest;       // each view's own pitch mode, in the design's view
  std::string_view byViewFundamental;  // ... and in the needle view
  std::string_view smoothing;
  std::string_view noSmoothing;        // the smoothing of one block: none
  std::string_view smoothingBlocks;    // after a number of blocks
  std::string_view sensitivity;        // the gate
  std::string_view anyLevel;           // no gate
  std::string_view aboveLevel;         // before the gate's level in dBFS
  std::string_view close;
  std::string_view noInput;            // the waveform box's line while no sound comes
  std::string_view listeningTo;        // followed by the source
  std::string_view replaying;          // followed by the recording
  std::string_view noServer;
  std::string_view sourceMissing;
  std::string_view cannotRead;         // followed by the reason
  std::string_view held;               // the needle view's reading once the sound has stopped
};

const AddedTexts& AddedTextsOf(Language language);

}  // namespace tonvelle
