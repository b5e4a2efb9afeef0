// The spectrum view with the line list, then the note ruler with the readouts.
#include "display/affiche_resultats.h"

#include "analysis/cents_scale.h"
#include "analysis/fixed_format.h"

#include <algorithm>
#include <cmath>

namespace tonvelle {

namespace {

// The bar of bin x, scaled so that the greatest magnitude reaches 95 % of the
// box, in extended precision and rounded half to even. A spectrum that is all
// zeros (exact silence) has no scale: it draws no bar. A bar never goes beyond
// the box, whatever values it is handed.
int BarHeight(const PitchResults& analyse, int x, int H) {
  if (analyse.SpectreMax == 0) {
    return 0;
  }
  const long double hauteur = H * 0.95L * analyse.Spectre[x] / analyse.SpectreMax;
  if (!std::isfinite(hauteur)) {
    return 0;
  }
  return static_cast<int>(std::nearbyint(std::clamp<long double>(hauteur, -H, H)));
}

void DessineBarre(Canvas& canvas, const PitchResults& analyse, int x, int H) {
  canvas.Polyline({QPoint(x, H - 1), QPoint(x, H - 1 - BarHeight(analyse, x, H))});
}

void AfficheSpectre(const VuesAffichage& vues, const PitchResults& analyse) {
  const Boite& Frequences = vues.Frequences;
  Canvas& canvas = *Frequences.surface;
  const int H = Frequences.Height;

  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(0, 0, Frequences.Width, Frequences.Height));
  canvas.Pen.Color = kWhite;
  for (int x = 0; x < Frequences.Width; ++x) {
    DessineBarre(canvas, analyse, x, H);
  }

  QString texte;
  if (analyse.SignalExploitable) {
    canvas.Pen.Color = kRed;
    texte = vues.Textes->TexteRaies;
    for (int k = 1; k <= analyse.NbRaies; ++k) {
      // A line with the spectrum's first or last bin has a neighbour fewer.
      const int premier = std::max(analyse.Raies[k] - 1, 0);
      const int dernier = std::min(analyse.Raies[k] + 1, kBlockSize - 1);
      for (int x = premier; x <= dernier; ++x) {
        DessineBarre(canvas, analyse, x, H);
      }
      texte += QString::fromStdString(FormatFixed(LineFrequency(analyse.PosRaies[k]), 1, 6)) + " ";
    }
  } else {
    texte = vues.Textes->TexteInexploitable;
  }
  vues.LabelFreq(texte);
}

// The tick of semitone i on column x: a long tick with the name below it, or a
// short tick alone for an unnamed semitone.
void DessineGraduation(Canvas& canvas, const TextesAffichage& textes, int i, int x, int yN, int yL, int yS) {
  canvas.MoveTo(x, 0);
  if (textes.DemiLargeursNotes[i] != 0) {
    canvas.LineTo(x, yL);
    canvas.TextOut(x - textes.DemiLargeursNotes[i], yN, textes.NomsNotes[i]);
  } else {
    canvas.LineTo(x, yS);
  }
}

QString Lecture(const char* prefixe, std::int64_t cents, double diapason) {
  return prefixe + QString::fromStdString(FormatFixed(ReadoutFrequency(cents, diapason), 2, 7));
}

void AfficheNote(const VuesAffichage& vues, std::int32_t CentsPrecis, double Diapason) {
  const TextesAffichage& textes = *vues.Textes;
  // The semitone at or below the pitch, and the cents above it.
  const int s = SemitoneOf(CentsPrecis);
  const int d = CentsOffsetOf(CentsPrecis);

  const Boite& Note = vues.Note;
  Canvas& canvas = *Note.surface;
  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(0, 0, Note.Width, Note.Height));

  const int W = Note.Width;
  const int H = Note.Height;
  const int m = W / 2;
  const int yN = H - textes.HauteurNotes - 5;
  const int yL = H - textes.HauteurNotes - 10;
  const int yS = yL / 2;

  canvas.Pen.Color = kRed;
  canvas.MoveTo(m, 0);
  canvas.LineTo(m, H);

  // The ruler slides left as the pitch rises: semitone s sits d pixels left of
  // the centre, its neighbours 100 pixels apart, as long as a name can show.
  canvas.Pen.Color = kWhite;
  const int x0 = m - d;
  DessineGraduation(canvas, textes, s, x0, yN, yL, yS);
  for (int x = x0 - 100, i = (s + 11) % 12; x + textes.DemiLargeursNotes[i] > 0; x -= 100, i = (i + 11) % 12) {
    DessineGraduation(canvas, textes, i, x, yN, yL, yS);
  }
  for (int x = x0 + 100, i = (s + 1) % 12; x - textes.DemiLargeursNotes[i] < W; x += 100, i = (i + 1) % 12) {
    DessineGraduation(canvas, textes, i, x, yN, yL, yS);
  }

  vues.AfFreqPrecise(Lecture("F=", CentsPrecis, Diapason));
  vues.AfFreqInf(Lecture("F>", std::int64_t{CentsPrecis} - 1, Diapason));
  vues.AfFreqSup(Lecture("F<", std::int64_t{CentsPrecis} + 1, Diapason));
}

}  // namespace

void AfficheResultats(const VuesAffichage& vues, const PitchResults& analyse) {
  AfficheSpectre(vues, analyse);
  if (analyse.SignalExploitable) {
    AfficheNote(vues, analyse.CentsPrecis, analyse.Diapason);
  }
}

}  // namespace tonvelle
