// Drawing the needle view with the window's font and the design's colours: the
// scale is a black box like the design's, the in-tune zone dark green, the
// needle green when in tune and red when not; the level bar is a black box as
// wide as the scale, filled green from the left when loud enough and grey when
// too quiet, the too-quiet level marked white across it.
#include "display/needle_view.h"

#include "canvas/sans_font.h"

#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace tonvelle {

namespace {

constexpr Rgb kGrey = qRgb(128, 128, 128);
constexpr Rgb kGreen = qRgb(0, 160, 0);
constexpr Rgb kDarkGreen = qRgb(0, 80, 0);

// The scale: 6 pixels a cent from -50 to +50, centred in the box.
constexpr int kPixelsPerCent = 6;
constexpr int kScaleTop = 300;
constexpr int kScaleHeight = 48;

// The level bar: 10 pixels a dB from -60 to 0 dBFS, as wide as the scale, under the A4 in use.
constexpr int kLowestLevelShown = -60;
constexpr int kPixelsPerDb = 10;
constexpr int kBarWidth = -kLowestLevelShown * kPixelsPerDb;
constexpr int kBarTop = 516;
constexpr int kBarHeight = 16;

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

// The pixels of the bar up to `level` dBFS, whole pixels that the level reaches.
int BarPixels(double level) {
  if (!(level > kLowestLevelShown)) {
    return 0;  // silence and below the bar's start, -inf included
  }
  return static_cast<int>(std::min<double>(std::floor((level - kLowestLevelShown) * kPixelsPerDb), kBarWidth));
}

}  // namespace

LevelBar LevelBarOf(double peak, double quiet) { return {BarPixels(peak), BarPixels(quiet)}; }

// The bar is drawn in the same colours whatever the reading: the level is the
// last block's, held or not. Under it, a tick every 10 dB with its number,
// centred on it, the last followed by its unit ("0 dBFS").
void DrawLevelBar(const DrawingBox& box, const LevelBar& level, Rgb background) {
  Canvas& canvas = *box.surface;
  const int left = box.Width / 2 - kBarWidth / 2;
  canvas.Brush.Color = kBlack;
  canvas.FillRect(QRect(left, kBarTop, kBarWidth + 1, kBarHeight));
  canvas.Brush.Color = level.filled >= level.mark ? kGreen : kGrey;
  canvas.FillRect(QRect(left, kBarTop, level.filled, kBarHeight));
  canvas.Brush.Color = kWhite;
  // Two pixels wide, the mark's and the one before it, within the bar.
  const int markStart = std::max(level.mark - 1, 0);
  canvas.FillRect(QRect(left + markStart, kBarTop, level.mark - markStart + 1, kBarHeight));
  canvas.Pen.Color = kBlack;
  canvas.Font = {SansFont(11, false), kBlack};
  canvas.Brush.Color = background;
  for (int db = kLowestLevelShown; db <= 0; db += 10) {
    const int x = left + (db - kLowestLevelShown) * kPixelsPerDb;
    canvas.MoveTo(x, kBarTop + kBarHeight);
    canvas.LineTo(x, kBarTop + kBarHeight + 6);
    const QString number = db < 0 ? QString::fromUtf8("\u2212") + QString::number(-db) : "0";
    canvas.TextOut(x - canvas.TextExtent(number).width() / 2, kBarTop + kBarHeight + 8,
                   db < 0 ? number : number + " dBFS");
  }
}

void DrawNeedleView(const DrawingBox& box, const NeedleReading& reading, Rgb background, const LevelBar& level) {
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
  DrawLevelBar(box, level, background);
}

}  // namespace tonvelle
