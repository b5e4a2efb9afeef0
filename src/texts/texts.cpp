// The two columns of texts. The English unusable-signal text keeps the spelling
// that the tuner has always shown.
#include "texts/texts.h"

namespace tonvelle {

namespace {

constexpr LanguageTexts kFrench{
    "Fenêtrage",
    "Aucune",
    "Fonction de fenêtrage",
    "Signal d'entrée",
    "Fréquences",
    "Note",
    "Approximation inférieure",
    "Approximation supérieure",
    "Fréquence précise",
    "Aller sur le site Internet",
    "Signal non exploitable",
    "Fréquence approximatives des raies : ",
    {"Do", "", "Ré", "", "Mi", "Fa", "", "Sol", "", "La", "", "Si"},
};

constexpr LanguageTexts kEnglish{
    "Windowing",
    "None",
    "Windowing function",
    "Input signal",
    "Frequencies",
    "Note",
    "Lower approximation",
    "Upper approximation",
    "Accurate frequency",
    "Go to the Internet site",
    "Unsable signal",
    "Approximate frequencies of the signal : ",
    {"C", "", "D", "", "E", "F", "", "G", "", "A", "", "B"},
};

constexpr ReportTexts kFrenchReport{"Signal non exploitable", "trop faible"};
constexpr ReportTexts kEnglishReport{"Unusable signal", "too quiet"};

}  // namespace

const LanguageTexts& TextsOf(Language language) {
  return language == Language::English ? kEnglish : kFrench;
}

const ReportTexts& ReportTextsOf(Language language) {
  return language == Language::English ? kEnglishReport : kFrenchReport;
}

}  // namespace tonvelle
