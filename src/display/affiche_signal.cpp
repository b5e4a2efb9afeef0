// Drawing the block in Courbe. Only the first Width samples appear; the
// reference line lies on row 128 whatever the height.
#include "display/affiche_signal.h"

namespace tonvelle {

void AfficheSignal(const DisplayViews& views, const SampleBlock& Echantillons) {
  const DrawingBox& Courbe = views.Courbe;
  Canvas& canvas = *Courbe.surface;
  const int H = Courbe.Height;

  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(0, 0, Courbe.Width, Courbe.Height));

  canvas.Pen.Color = kBlue;
  canvas.MoveTo(0, 128);
  canvas.LineTo(Courbe.Width, 128);

  canvas.Pen.Color = kWhite;
  canvas.MoveTo(0, H - 1 - Echantillons[0]);
  for (int x = 1; x < Courbe.Width; ++x) {
    canvas.LineTo(x, H - 1 - Echantillons[x]);
  }
}

}  // namespace tonvelle
