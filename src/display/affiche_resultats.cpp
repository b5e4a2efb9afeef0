// The spectrum view with the line list, then the note ruler with the readouts.
#include "display/affiche_resultats.h"

#include "analysis/cents_scale.h"
#include "analysis/fixed_format.h"

#include <algorithm>
#include <cmath>

namespace tonvelle {

namespace {

// The bar of bin x, scaled so that the greatest magnitude reaches 95 % of the
// box, in extended precision and rounded half to even (rint rounds as the
// default mode does, as nearbyint does, without the cost of saving and
// restoring the floating-point state on every bar). A spectrum that is all
// zeros (exact silence) has no scale: it draws no bar. A bar never goes beyond
// the box, whatever values it is handed.
int BarHeight(const PitchResults& results, int x, int H) {
  if (results.SpectreMax == 0) {
    return 0;
  }
  const long double height = H * 0.95L * results.Spectre[x] / results.SpectreMax;
  if (!std::isfinite(height)) {
    return 0;
  }
  return static_cast<int>(std::rint(std::clamp<long double>(height, -H, H)));
}

void DrawBar(Canvas& canvas, const PitchResults& results, int x, int H) {
  canvas.Polyline({QPoint(x, H - 1), QPoint(x, H - 1 - BarHeight(results, x, H))});
}

void DrawSpectrum(const DisplayViews& views, const PitchResults& results) {
  const DrawingBox& Frequences = views.Frequences;
  Canvas& canvas = *Frequences.surface;
  const int H = Frequences.Height;

  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(0, 0, Frequences.Width, Frequences.Height));
  canvas.Pen.Color = kWhite;
  for (int x = 0; x < Frequences.Width; ++x) {
    DrawBar(canvas, results, x, H);
  }

  QString text;
  if (results.SignalExploitable) {
    canvas.Pen.Color = kRed;
    text = views.Texts->TexteRaies;
    for (int k = 1; k <= results.NbRaies; ++k) {
      // A line with the spectrum's first or last bin has a neighbour fewer.
      const int first = std::max(results.Raies[k] - 1, 0);
      const int last = std::min(results.Raies[k] + 1, kBlockSize - 1);
      for (int x = first; x <= last; ++x) {
        DrawBar(canvas, results, x, H);
      }
      text += QString::fromStdString(FormatFixed(LineFrequency(results.PosRaies[k]), 1, 6)) + " ";
    }
  } else {
    text = views.Texts->TexteInexploitable;
  }
  views.LabelFreq(text);
}

// The tick of semitone i on column x: a long tick with the name below it, or a
// short tick alone for an unnamed semitone.
void DrawTick(Canvas& canvas, const DisplayTexts& texts, int i, int x, int yN, int yL, int yS) {
  canvas.MoveTo(x, 0);
  if (texts.DemiLargeursNotes[i] != 0) {
    canvas.LineTo(x, yL);
    canvas.TextOut(x - texts.DemiLargeursNotes[i], yN, texts.NomsNotes[i]);
  } else {
    canvas.LineTo(x, yS);
  }
}

QString Readout(const char* prefix, std::int64_t cents, double a4) {
  return prefix + QString::fromStdString(FormatFixed(ReadoutFrequency(cents, a4), 2, 7));
}

void DrawRuler(const DisplayViews& views, std::int32_t CentsPrecis, double A4) {
  const DisplayTexts& texts = *views.Texts;
  // The semitone at or below the pitch, and the cents above it.
  const int s = SemitoneOf(CentsPrecis);
  const int d = CentsOffsetOf(CentsPrecis);

  const DrawingBox& Note = views.Note;
  Canvas& canvas = *Note.surface;
  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(0, 0, Note.Width, Note.Height));

  const int W = Note.Width;
  const int H = Note.Height;
  const int m = W / 2;
  const int yN = H - texts.HauteurNotes - 5;
  const int yL = H - texts.HauteurNotes - 10;
  const int yS = yL / 2;

  canvas.Pen.Color = kRed;
  canvas.MoveTo(m, 0);
  canvas.LineTo(m, H);

  // The ruler slides left as the pitch rises: semitone s sits d pixels left of
  // the centre, its neighbours 100 pixels apart, as long as a name can show.
  canvas.Pen.Color = kWhite;
  const int x0 = m - d;
  DrawTick(canvas, texts, s, x0, yN, yL, yS);
  for (int x = x0 - 100, i = (s + 11) % 12; x + texts.DemiLargeursNotes[i] > 0; x -= 100, i = (i + 11) % 12) {
    DrawTick(canvas, texts, i, x, yN, yL, yS);
  }
  for (int x = x0 + 100, i = (s + 1) % 12; x - texts.DemiLargeursNotes[i] < W; x += 100, i = (i + 1) % 12) {
    DrawTick(canvas, texts, i, x, yN, yL, yS);
  }

  views.AfFreqPrecise(Readout("F=", CentsPrecis, A4));
  views.AfFreqInf(Readout("F>", std::int64_t{CentsPrecis} - 1, A4));
  views.AfFreqSup(Readout("F<", std::int64_t{CentsPrecis} + 1, A4));
}

}  // namespace

void AfficheResultats(const DisplayViews& views, const PitchResults& results) {
  DrawSpectrum(views, results);
  if (results.SignalExploitable) {
    DrawRuler(views, results.CentsPrecis, results.A4);
  }
}

}  // namespace tonvelle
