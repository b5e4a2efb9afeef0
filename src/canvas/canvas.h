// A drawing surface over a picture, with the operations and the raster rule the
// display routines are written against: a line from P to Q colours P and the
// pixels up to Q, never Q itself; LineTo leaves the pen at its end point; text
// cells are painted in the brush colour under glyphs in the font colour; all of
// it clipped to the picture. Text is drawn without antialiasing, so that every
// picture is exactly reproducible.
//
// The canvas keeps account of what it drew, so that a view of the picture need
// show again only that part, and so that clearing the picture again in the
// colour it was last cleared in need only fill what was drawn on it since.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tonvelle {

using Rgb = QRgb;
constexpr Rgb kBlack = qRgb(0, 0, 0);
constexpr Rgb kWhite = qRgb(255, 255, 255);
constexpr Rgb kBlue = qRgb(0, 0, 255);
constexpr Rgb kRed = qRgb(255, 0, 0);
constexpr Rgb kNavy = qRgb(0, 0, 128);

struct BrushStyle {
  Rgb Color = kWhite;
};
struct PenStyle {
  Rgb Color = kBlack;
};
struct TextStyle {
  QFont Face;
  Rgb Color = kBlack;
};

// The smallest rectangle that holds every area added to it. It is kept in plain
// integers, inline: a trace adds one for every few pixels it draws.
struct Extent {
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;  // included
  int bottom = INT_MIN;  // included

  void Add(const Extent& area) {
    left = std::min(left, area.left);
    top = std::min(top, area.top);
    right = std::max(right, area.right);
    bottom = std::max(bottom, area.bottom);
  }
  QRect Rect() const { return left > right || top > bottom ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)); }
};

class Canvas {
public:
  // Draws into `picture` (Format_RGB32); `changed` is called after every operation.
  Canvas(QImage& picture, std::function<void()> changed);

  BrushStyle Brush;
  PenStyle Pen;
  TextStyle Font;

  // Fills the rectangle, right and bottom edges excluded, in the brush colour.
  void FillRect(const QRect& rect);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  // Lines through the points in turn, the last point not coloured.
  void Polyline(std::initializer_list<QPoint> points);
  void TextOut(int X, int Y, const QString& Text);
  // The width and height of the cell that Text takes in the current font.
  QSize TextExtent(const QString& Text) const;

  // The part of the picture drawn since the last call (an empty rectangle if
  // none): every pixel outside it is as it was then.
  QRect TakeChanged();

private:
  // The picture's pixels, taken once by each operation: the picture checks
  // whether it is shared, out of line, every time it is asked for its pixels.
  struct Pixels {
    uchar* bits;
    qsizetype rowBytes;
    int width;
    int height;

    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + y * rowBytes); }
    bool Holds(int x, int y) const {
      return static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
             static_cast<unsigned>(y) < static_cast<unsigned>(height);
    }
  };
  Pixels PixelsToDraw();

  // A line from (x0, y0) up to, not including, (x1, y1).
  void Line(const Pixels& pixels, int x0, int y0, int x1, int y1);
  // Runs of a line, taken by value so that no pixel stored can alias them.
  static void ColumnRun(Pixels pixels, Rgb colour, int x, int from, int to);
  static void RowRun(Pixels pixels, Rgb colour, int y, int from, int to);
  // Fills `area`, which lies within the picture.
  static void Fill(const Pixels& pixels, const QRect& area, Rgb colour);
  void ClearTo(Rgb colour);
  // Notes that the pixels drawn lie within the rectangle from (left, top) to
  // (right, bottom), both included; what lies outside the picture is left out.
  void Drew(const Pixels& pixels, int left, int top, int right, int bottom);
  QFont DrawingFont() const;

  // The pixels that a text colours in a font. Text drawn without antialiasing
  // colours whole pixels in the font colour and leaves the others as they are,
  // the same wherever it is drawn, so a text is laid out and rasterised once
  // and then only copied: the ruler draws the same few names for every block.
  // Positions are from the cell's top left.
  struct InkRun {
    int y;
    int left;
    int length;
  };
  struct TextPrint {
    QFont font;
    QString text;
    QSize cell;
    QRect inkArea;             // holds the cell and every run
    std::vector<InkRun> runs;  // the pixels the glyphs colour, row by row
  };
  const TextPrint& PrintOf(const QString& Text) const;

  QImage& picture_;
  std::function<void()> changed_;
  QPoint penPosition_;
  Extent changedSinceTaken_;
  // Once the whole picture has been filled with `ground_`, every pixel outside
  // `drawnSinceCleared_` still has that colour.
  std::optional<Rgb> ground_;
  Extent drawnSinceCleared_;
  mutable std::vector<TextPrint> prints_;  // kept by PrintOf, also when measuring
};

}  // namespace tonvelle
