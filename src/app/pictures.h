// The pictures of the window, drawn in code: the two flag glyphs and the icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tonvelle {

// 32 × 20: a one-pixel frame, transparent so that it shows the button face,
// around a 30 × 18 flag in pure blue, white and red.
QPixmap FrenchFlagGlyph();
QPixmap UnionFlagGlyph();

// Two beamed eighth notes, black on white, in 16 colours: on a five-line staff
// at 32 × 32, alone at 16 × 16.
QIcon TunerIcon();

}  // namespace tonvelle
