// The one typeface of the window and of every picture: Liberation Sans, which
// serves for "MS Sans Serif", at a height in pixels, as the layout was drawn.
#pragma once

#include <QFont>

namespace tonvelle {

QFont SansFont(int pixels, bool bold = false, bool underline = false);

}  // namespace tonvelle
