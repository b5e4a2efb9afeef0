/*
 * Builds the Liberation Sans font at a pixel height, bold or underlined as asked.
 */
#include "canvas/sans_font.h"

namespace tonvelle {

QFont SansFont(int pixels, bool bold, bool underline) {
  QFont font("Liberation Sans");
  // A pixel size, not points, keeps glyph heights independent of screen resolution.
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

}  // namespace tonvelle
