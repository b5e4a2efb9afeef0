// Drawing the needle view with the window's font and the design's colours: the
// scale is a black box like the design's, the in-tune zone dark green, the
// needle green when in tune and red when not.
#include "display/needle_view.h"

#include "canvas/sans_font.h"

#include <QFont>
#include <QString>

namespace tonvelle {

namespace {

constexpr Rgb kGrey = qRgb(128, 128, 128);
constexpr Rgb kGreen = qRgb(0, 160, 0);
constexpr Rgb kDarkGreen = qRgb(0, 80, 0);

// The scale: 6 pixels a cent from -50 to +50, centred in the box.
constexpr int kPixelsPerCent = 6;
constexpr int kScaleTop = 300;
constexpr int kScaleHeight = 48;

// Text centred on `centre` across, its cell's top at `top`.
void Centred(Canvas& canvas, int centre, int top, const std::string& text, const QFont& face, Rgb colour,
             Rgb background) {
  canvas.Font = {face, colour};
  canvas.Brush.Color = background;
  const QString caption = QString::fromStdString(text);
  canvas.TextOut(centre - canvas.TextExtent(caption).width() / 2, top, caption);
}

void DrawScale(Canvas& canvas, int centre, const NeedleReading& reading, Rgb ink, Rgb background) {
  const int left = centre - 50 * kPixelsPerCent;
  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(left, kScaleTop, 100 * kPixelsPerCent + 1, kScaleHeight));
  canvas.Brush.Color = reading.state == NeedleReading::State::Held ? kGrey : kDarkGreen;
  canvas.FillRect(QRect(centre - kInTuneCents * kPixelsPerCent, kScaleTop, 2 * kInTuneCents * kPixelsPerCent + 1,
                        kScaleHeight));
  // A tick every 10 cents under the scale, and its number every 50.
  canvas.Pen.Color = ink;
  for (int cents = -50; cents <= 50; cents += 10) {
    const int x = centre + cents * kPixelsPerCent;
    canvas.MoveTo(x, kScaleTop + kScaleHeight);
    canvas.LineTo(x, kScaleTop + kScaleHeight + (cents % 50 == 0 ? 10 : 6));
  }
  for (int cents : {-50, 0, 50}) {
    const std::string label = cents < 0 ? "\u221250" : cents > 0 ? "+50" : "0";
    Centred(canvas, centre + cents * kPixelsPerCent, kScaleTop + kScaleHeight + 12, label, SansFont(11, false), ink,
            background);
  }
  if (reading.state == NeedleReading::State::NoPitch) {
    return;
  }
  const bool inTune = reading.deviation >= -kInTuneCents && reading.deviation <= kInTuneCents;
  canvas.Brush.Color = reading.state == NeedleReading::State::Held ? kWhite : inTune ? kGreen : kRed;
  canvas.FillRect(QRect(centre + reading.deviation * kPixelsPerCent - 1, kScaleTop - 8, 3, kScaleHeight + 16));
}

}  // namespace

void DrawNeedleView(const DrawingBox& box, const NeedleReading& reading, Rgb background) {
  Canvas& canvas = *box.surface;
  canvas.Brush.Color = background;
  canvas.FillRect(QRect(0, 0, box.Width, box.Height));
  const int centre = box.Width / 2;
  const bool held = reading.state == NeedleReading::State::Held;
  const Rgb ink = held ? kGrey : kBlack;
  if (reading.state == NeedleReading::State::NoPitch) {
    Centred(canvas, centre, 120, reading.status, SansFont(32, true), kBlack, background);
  } else {
    Centred(canvas, centre, 60, reading.note, SansFont(96, true), ink, background);
    Centred(canvas, centre, 200, reading.cents, SansFont(32, true), ink, background);
    Centred(canvas, centre, 400, reading.frequency, SansFont(19, true), ink, background);
    Centred(canvas, centre, 432, reading.calibration, SansFont(11, false), ink, background);
    if (held) {
      Centred(canvas, centre, 250, reading.status, SansFont(11, false), kGrey, background);
    }
  }
  DrawScale(canvas, centre, reading, ink, background);
}

}  // namespace tonvelle
