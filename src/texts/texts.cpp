// The two columns of texts. The English unusable-signal text keeps the spelling
// that the tuner has always shown.
#include "texts/texts.h"

namespace tonvelle {

namespace {

// Fields are filled by position, so their order must follow the declaration of LanguageTexts, the
// same for both languages.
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

// Entries are indexed by control, so both arrays must list the controls in the same order; each
// pair is a name and a description.
constexpr std::array<AccessibleText, kControlCount> kFrenchAccessible{{
    {"Signal d'entrée", "Le bloc de son analysé, un point par échantillon"},
    {"Spectre", "Le spectre du bloc jusqu'à 5 kHz, ses raies en rouge"},
    {"Raies", "Les fréquences des raies du spectre, ou l'état du signal"},
    {"Fonction de fenêtrage", "La pondération des blocs avant leur spectre ; les flèches en changent"},
    {"Fenêtrage", "Titre de la liste des fonctions de fenêtrage"},
    {"Règle des notes", "Les noms des notes, un point par cent, la note jouée sous la ligne rouge"},
    {"Site Internet", "Ouvre le site Internet dans le navigateur"},
    {"Fréquence inférieure", "La fréquence un cent plus bas que la note jouée"},
    {"Fréquence précise", "La fréquence de la note jouée, en hertz"},
    {"Fréquence supérieure", "La fréquence un cent plus haut que la note jouée"},
    {"Droits d'auteur", "Le titulaire des droits"},
    {"Version", "La version de l'accordeur"},
    {"Français", "Tous les textes en français (Alt+F)"},
    {"Anglais", "Tous les textes en anglais (Alt+E)"},
}};

constexpr std::array<AccessibleText, kControlCount> kEnglishAccessible{{
    {"Input signal", "The block of sound being analysed, one point per sample"},
    {"Spectrum", "The block's spectrum up to 5 kHz, its lines in red"},
    {"Lines", "The frequencies of the spectral lines, or the state of the signal"},
    {"Windowing function", "How each block is weighted before its spectrum; the arrow keys change it"},
    {"Windowing", "Title of the list of windowing functions"},
    {"Note ruler", "The note names, one point per cent, the note played under the red line"},
    {"Web site", "Opens the web site in the browser"},
    {"Lower frequency", "The frequency one cent below the note played"},
    {"Accurate frequency", "The frequency of the note played, in hertz"},
    {"Upper frequency", "The frequency one cent above the note played"},
    {"Copyright", "Who holds the rights"},
    {"Version", "The tuner's version"},
    {"French", "Every text in French (Alt+F)"},
    {"English", "Every text in English (Alt+E)"},
}};

// The report texts are also positional and must keep the same order in both languages.
constexpr ReportTexts kFrenchReport{"Signal non exploitable", "trop faible", "écart", "juste", "bas", "haut",
                                    "Écart médian :", "aucune note tenue", "à 5 c près", "à 15 c près", "au-delà"};
constexpr ReportTexts kEnglishReport{"Unusable signal", "too quiet", "spread", "in tune", "flat", "sharp",
                                     "Median deviation:", "no held note", "within 5 c", "within 15 c", "further off"};

// Filled by position like kFrench, so an entry added here must be added at the same place in
// kEnglishAdded.
constexpr AddedTexts kFrenchAdded{
    "Tonvelle — Préférences",
    "&Préférences…",
    "&Ouvrir un enregistrement…",
    "&Revenir à l'entrée son",
    "Enregistrements",
    "&Entrée son :",
    "Entrée par défaut du système",
    "&La4 :",
    "440 Hz",
    "Lan&gue :",
    "&Fenêtrage :",
    "&Vue :",
    "Spectre",
    "Aiguille",
    "&Hauteur :",
    "Raie la plus basse (lecture d'origine)",
    "Fondamentale (cordes, voix)",
    "Automatique : raie la plus basse",
    "Automatique : fondamentale",
    "Li&ssage :",
    "Aucun (chaque bloc)",
    " blocs",
    "Se&nsibilité :",
    "Tout niveau (aucun seuil)",
    "au-dessus de ",
    "&Fermer",
    "Aucune entrée son — nouvel essai toutes les 2 s",
    "Écoute : ",
    "Enregistrement : ",
    "Pas de serveur de son — nouvel essai toutes les 2\u00A0s",
    "L'entrée choisie est absente — en attente",
    "Illisible : ",
    "dernière note",
};

constexpr AddedTexts kEnglishAdded{
    "Tonvelle — Preferences",
    "&Preferences…",
    "&Open a recording…",
    "&Back to the sound input",
    "Recordings",
    "Sound &input:",
    "System default input",
    "&A4:",
    "440 Hz",
    "&Language:",
    "&Windowing:",
    "&View:",
    "Spectrum",
    "Needle",
    "&Pitch:",
    "Lowest line (the original reading)",
    "Fundamental (strings, voice)",
    "Automatic: lowest line",
    "Automatic: fundamental",
    "S&moothing:",
    "None (each block)",
    " blocks",
    "Se&nsitivity:",
    "Any level (no gate)",
    "above ",
    "&Close",
    "No sound input — trying again every 2 s",
    "Listening to: ",
    "Recording: ",
    "No sound server — trying again every 2\u00A0s",
    "The chosen input is missing — waiting for it",
    "Cannot be read: ",
    "last note",
};

}  // namespace

// Index 0 is the only name that changes with the language; every other index is a function's
// proper name, shared by both. The index must lie from 0 to 4, as nothing checks it.
std::string_view WindowFunctionItem(int index, Language language) {
  constexpr std::string_view kNames[] = {"", "Bartlett", "Hanning", "Hamming", "Blackman"};
  return index == 0 ? TextsOf(language).noWindow : kNames[index];
}

// `semitone` must lie from 0 to 11; an empty name takes the name before it with "#", so semitone 1
// gives "Do#" or "C#". Entry 0 is never empty, so `semitone - 1` stays in range.
std::string NoteNameOf(int semitone, Language language) {
  const auto& names = TextsOf(language).noteNames;
  if (names[semitone].empty()) {
    return std::string(names[semitone - 1]) + "#";
  }
  return std::string(names[semitone]);
}

const AddedTexts& AddedTextsOf(Language language) {
  // Every language other than English gets the French texts, here and in the lookups below.
  return language == Language::English ? kEnglishAdded : kFrenchAdded;
}

const LanguageTexts& TextsOf(Language language) {
  return language == Language::English ? kEnglish : kFrench;
}

const std::array<AccessibleText, kControlCount>& AccessibleTextsOf(Language language) {
  return language == Language::English ? kEnglishAccessible : kFrenchAccessible;
}

const ReportTexts& ReportTextsOf(Language language) {
  return language == Language::English ? kEnglishReport : kFrenchReport;
}

}  // namespace tonvelle
