// What the display routines draw on and read, handed to them by the window: the
// three paint boxes, the four labels that the display sets, and the texts of
// the current language.
#pragma once

#include "canvas/canvas.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace tonvelle {

struct DrawingBox {
  Canvas* surface;
  int Width;
  int Height;
};

// Written by the language switch, read by the display, both in the main thread.
struct DisplayTexts {
  QString TexteInexploitable;
  QString TexteRaies;
  std::array<QString, 12> NomsNotes;               // by semitone from C; empty for the sharps
  std::array<std::int32_t, 12> DemiLargeursNotes{};  // half the drawn width of each name; 0 for the sharps
  std::int32_t HauteurNotes = 0;                   // greatest height of a name measured so far
};

struct DisplayViews {
  DrawingBox Courbe;
  DrawingBox Frequences;
  DrawingBox Note;
  // Set the caption of LabelFreq, AfFreqPrecise, AfFreqInf and AfFreqSup.
  std::function<void(const QString&)> LabelFreq;
  std::function<void(const QString&)> AfFreqPrecise;
  std::function<void(const QString&)> AfFreqInf;
  std::function<void(const QString&)> AfFreqSup;
  const DisplayTexts* Texts;
};

}  // namespace tonvelle
