// The drawing surface: lines by Bresenham's algorithm, straight into the
// picture's pixels; text rasterised through QPainter with antialiasing off.
#include "canvas/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tonvelle {

namespace {

constexpr std::size_t kKeptPrints = 64;

}  // namespace

Canvas::Canvas(QImage& picture, std::function<void()> changed)
    : picture_(picture), changed_(std::move(changed)) {}

Canvas::Pixels Canvas::PixelsToDraw() {
  return {picture_.bits(), picture_.bytesPerLine(), picture_.width(), picture_.height()};
}

void Canvas::FillRect(const QRect& rect) {
  const QRect clipped = rect.intersected(picture_.rect());
  if (clipped == picture_.rect()) {
    ClearTo(Brush.Color);
  } else {
    const Pixels pixels = PixelsToDraw();
    Fill(pixels, clipped, Brush.Color);
    Drew(pixels, clipped.left(), clipped.top(), clipped.right(), clipped.bottom());
  }
  changed_();
}

// The display routines clear each box whole before every block. Where the box
// was last cleared in the same colour, only what was drawn since differs from
// it; a trace or a few spectral bars cover a fraction of the box.
void Canvas::ClearTo(Rgb colour) {
  // A fill of the whole picture makes every pixel opaque, as the picture has
  // no alpha channel; filling again what was drawn does the same.
  colour |= 0xff000000u;
  if (ground_ == colour) {
    Fill(PixelsToDraw(), drawnSinceCleared_.Rect(), colour);
    changedSinceTaken_.Add(drawnSinceCleared_);
  } else {
    picture_.fill(colour);
    changedSinceTaken_.Add({0, 0, picture_.width() - 1, picture_.height() - 1});
  }
  ground_ = colour;
  drawnSinceCleared_ = Extent();
}

// One row is filled pixel by pixel and copied to the others: the copy runs in
// vector registers, where the compiler leaves a loop of pixels unvectorised.
void Canvas::Fill(const Pixels& pixels, const QRect& area, Rgb colour) {
  if (area.isEmpty()) {
    return;
  }
  QRgb* const first = pixels.Row(area.top()) + area.left();
  std::fill_n(first, area.width(), colour);
  for (int y = area.top() + 1; y <= area.bottom(); ++y) {
    std::memcpy(pixels.Row(y) + area.left(), first, area.width() * sizeof(QRgb));
  }
}

void Canvas::Drew(const Pixels& pixels, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, pixels.width - 1);
  bottom = std::min(bottom, pixels.height - 1);
  if (left <= right && top <= bottom) {
    changedSinceTaken_.Add({left, top, right, bottom});
    drawnSinceCleared_.Add({left, top, right, bottom});
  }
}

QRect Canvas::TakeChanged() { return std::exchange(changedSinceTaken_, Extent()).Rect(); }

// Column x from row `from` towards row `to`, `to` excluded, within the picture.
void Canvas::ColumnRun(Pixels pixels, Rgb colour, int x, int from, int to) {
  const int top = std::max(from <= to ? from : to + 1, 0);
  const int bottom = std::min(from <= to ? to : from + 1, pixels.height);  // excluded
  if (x < 0 || x >= pixels.width) {
    return;
  }
  for (int y = top; y < bottom; ++y) {
    pixels.Row(y)[x] = colour;
  }
}

// Row y from column `from` towards column `to`, `to` excluded, within the picture.
void Canvas::RowRun(Pixels pixels, Rgb colour, int y, int from, int to) {
  const int left = std::max(from <= to ? from : to + 1, 0);
  const int right = std::min(from <= to ? to : from + 1, pixels.width);  // excluded
  if (y >= 0 && y < pixels.height && left < right) {
    std::fill(pixels.Row(y) + left, pixels.Row(y) + right, colour);
  }
}

// Bresenham's walk, in the form that decides both steps on the error taken
// before either. The lines the display routines draw most are runs of it,
// drawn as runs, where each pixel need not wait for the error of the one
// before: a vertical line (each of the spectrum's bars) is its column, a
// horizontal one its row, and a line one column across (each step of the
// trace) stays on x0 for its first (|dy| - 1) / 2 + 1 rows and takes the rest
// on x1. Every run, as the walk, leaves out (x1, y1).
void Canvas::Line(const Pixels& pixels, int x0, int y0, int x1, int y1) {
  const Rgb colour = Pen.Color;
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  if (dx == 0) {
    ColumnRun(pixels, colour, x0, y0, y1);
    const int top = stepY > 0 ? y0 : y1 + 1;
    const int bottom = stepY > 0 ? y1 : y0 + 1;  // excluded
    Drew(pixels, x0, top, x0, bottom - 1);
    return;
  }
  Drew(pixels, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
  if (dy == 0) {
    RowRun(pixels, colour, y0, x0, x1);
    return;
  }
  if (dx == 1) {
    const int across = y0 + stepY * ((-dy - 1) / 2 + 1);
    ColumnRun(pixels, colour, x0, y0, across);
    ColumnRun(pixels, colour, x1, across, y1);
    return;
  }
  int error = dx + dy;
  int x = x0;
  int y = y0;
  while (x != x1 || y != y1) {
    if (pixels.Holds(x, y)) {
      pixels.Row(y)[x] = colour;
    }
    // Taken as arithmetic, not as branches: along a steep line the branches
    // would be mispredicted pixel after pixel.
    const int twice = 2 * error;
    const int alongX = twice >= dy;
    const int alongY = twice <= dx;
    error += alongX * dy + alongY * dx;
    x += alongX * stepX;
    y += alongY * stepY;
  }
}

void Canvas::MoveTo(int X, int Y) { penPosition_ = QPoint(X, Y); }

void Canvas::LineTo(int X, int Y) {
  Line(PixelsToDraw(), penPosition_.x(), penPosition_.y(), X, Y);
  penPosition_ = QPoint(X, Y);
  changed_();
}

void Canvas::Polyline(std::initializer_list<QPoint> points) {
  const Pixels pixels = PixelsToDraw();
  const QPoint* previous = nullptr;
  for (const QPoint& point : points) {
    if (previous != nullptr) {
      Line(pixels, previous->x(), previous->y(), point.x(), point.y());
    }
    previous = &point;
  }
  changed_();
}

QFont Canvas::DrawingFont() const {
  QFont font = Font.Face;
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Measuring a text and drawing it lay it out once between them.
QSize Canvas::TextExtent(const QString& Text) const { return PrintOf(Text).cell; }

const Canvas::TextPrint& Canvas::PrintOf(const QString& Text) const {
  const QFont font = DrawingFont();
  const auto known = std::find_if(prints_.begin(), prints_.end(),
                                  [&](const TextPrint& print) { return print.text == Text && print.font == font; });
  if (known != prints_.end()) {
    return *known;
  }
  // A box shows a few texts over and over; one whose texts keep changing
  // starts its collection again now and then.
  if (prints_.size() == kKeptPrints) {
    prints_.clear();
  }
  const QFontMetrics metrics(font);
  const QRect cell(0, 0, metrics.horizontalAdvance(Text), metrics.height());
  // A glyph may reach beyond its cell; the bounding rectangle covers its ink.
  const QRect inkArea = cell | metrics.boundingRect(Text).translated(0, metrics.ascent());
  TextPrint& print = prints_.emplace_back(TextPrint{font, Text, cell.size(), inkArea, {}});
  if (inkArea.isEmpty()) {  // an empty text has no cell
    return print;
  }
  QImage ink(inkArea.size(), QImage::Format_RGB32);
  ink.fill(kBlack);
  QPainter painter(&ink);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor(kWhite));
  painter.drawText(QPoint(-inkArea.left(), metrics.ascent() - inkArea.top()), Text);
  painter.end();
  for (int y = 0; y < ink.height(); ++y) {
    const QRgb* const row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
    int x = 0;
    while (x < ink.width()) {
      if (row[x] != kWhite) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < ink.width() && row[x] == kWhite) {
        ++x;
      }
      print.runs.push_back({y + inkArea.top(), start + inkArea.left(), x - start});
    }
  }
  return print;
}

// The cell is painted in the brush colour, then the glyphs' pixels in the font
// colour, clipped to the picture.
void Canvas::TextOut(int X, int Y, const QString& Text) {
  const TextPrint& print = PrintOf(Text);
  const Pixels pixels = PixelsToDraw();
  Fill(pixels, QRect(QPoint(X, Y), print.cell).intersected(picture_.rect()), QColor(Brush.Color).rgb());
  const QRgb glyph = QColor(Font.Color).rgb();
  for (const InkRun& run : print.runs) {
    const int y = Y + run.y;
    const int left = std::max(X + run.left, 0);
    const int end = std::min(X + run.left + run.length, pixels.width);
    if (y >= 0 && y < pixels.height && left < end) {
      std::fill(pixels.Row(y) + left, pixels.Row(y) + end, glyph);
    }
  }
  const QRect inked = print.inkArea.translated(X, Y);
  Drew(pixels, inked.left(), inked.top(), inked.right(), inked.bottom());
  changed_();
}

}  // namespace tonvelle
