// The line is centred in the box, over the blue reference line's row.
#include "display/no_input.h"

namespace tonvelle {

void DrawNoInput(const DrawingBox& Courbe, const QString& line, const QFont& face) {
  Canvas& canvas = *Courbe.surface;
  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(0, 0, Courbe.Width, Courbe.Height));
  canvas.Font = {face, kWhite};
  const QSize extent = canvas.TextExtent(line);
  canvas.TextOut((Courbe.Width - extent.width()) / 2, 128 - extent.height() / 2, line);
}

}  // namespace tonvelle
