// The drawing surface's raster rule for lines: a line from P to Q colours P and
// the pixels up to Q, never Q itself, clipped to the picture; and its account
// of what it drew.
#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

namespace tonvelle {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Drawn(const QImage& picture) {
  Pixels drawn;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) == kRed) {
        drawn.insert({x, y});
      }
    }
  }
  return drawn;
}

TEST(Canvas, ALineColoursItsStartAndThePixelsUpToItsEndClippedToThePicture) {
  struct Case {
    const char* what;
    QPoint from, to;
    Pixels expected;
  };
  const Case cases[] = {
      {"down", {2, 1}, {2, 4}, {{2, 1}, {2, 2}, {2, 3}}},
      {"up", {2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
      {"down out of the picture", {1, 4}, {1, 9}, {{1, 4}, {1, 5}}},
      {"up from below the picture", {3, 8}, {3, 4}, {{3, 5}}},
      {"up out of the picture", {0, 1}, {0, -5}, {{0, 1}, {0, 0}}},
      {"a column beside the picture", {-1, 0}, {-1, 5}, {}},
      {"a column to the right of it", {4, 0}, {4, 5}, {}},
      {"no length", {2, 2}, {2, 2}, {}},
      {"across", {0, 2}, {3, 2}, {{0, 2}, {1, 2}, {2, 2}}},
      {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const Case& line : cases) {
    QImage picture(4, 6, QImage::Format_RGB32);
    picture.fill(kBlack);
    Canvas canvas(picture, [] {});
    canvas.Pen.Color = kRed;
    canvas.MoveTo(line.from.x(), line.from.y());
    canvas.LineTo(line.to.x(), line.to.y());
    EXPECT_EQ(Drawn(picture), line.expected) << line.what;
  }
}

// The raster rule step by step: Bresenham's walk, both steps decided on the
// error before either, the end point left out, clipped to a picture of `size`.
Pixels WalkedLine(QPoint from, QPoint to, QSize size) {
  const int dx = std::abs(to.x() - from.x());
  const int dy = -std::abs(to.y() - from.y());
  int error = dx + dy;
  Pixels walked;
  for (QPoint at = from; at != to;) {
    if (QRect(QPoint(0, 0), size).contains(at)) {
      walked.insert({at.x(), at.y()});
    }
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.rx() += from.x() < to.x() ? 1 : -1;
    }
    if (twice <= dx) {
      error += dx;
      at.ry() += from.y() < to.y() ? 1 : -1;
    }
  }
  return walked;
}

// The lines drawn as runs (vertical, horizontal, one column across) and the
// others alike, from inside the picture and from beyond each of its edges.
TEST(Canvas, EveryLineTakesThePixelsOfTheWalk) {
  const QSize size(10, 30);
  QImage picture(size, QImage::Format_RGB32);
  Canvas canvas(picture, [] {});
  canvas.Pen.Color = kRed;
  for (const int x : {-3, 0, 4, 9, 12}) {
    for (const int y : {-10, 0, 15, 29, 35}) {
      for (int dx = -4; dx <= 4; ++dx) {
        for (int dy = -45; dy <= 45; ++dy) {
          picture.fill(kBlack);
          canvas.MoveTo(x, y);
          canvas.LineTo(x + dx, y + dy);
          ASSERT_EQ(Drawn(picture), WalkedLine({x, y}, {x + dx, y + dy}, size))
              << "(" << x << ", " << y << ") to (" << x + dx << ", " << y + dy << ")";
        }
      }
    }
  }
}

TEST(Canvas, AFilledRectangleIsClippedToThePicture) {
  QImage picture(4, 6, QImage::Format_RGB32);
  picture.fill(kBlack);
  Canvas canvas(picture, [] {});
  canvas.Brush.Color = kRed;
  canvas.FillRect(QRect(QPoint(-2, 3), QPoint(1, 9)));
  EXPECT_EQ(Drawn(picture), (Pixels{{0, 3}, {1, 3}, {0, 4}, {1, 4}, {0, 5}, {1, 5}}));
  canvas.FillRect(QRect(-1, -1, 9, 9));
  EXPECT_EQ(Drawn(picture).size(), 24u);
}

// A text comes out as QPainter draws it without antialiasing over its cell
// painted in the brush colour, in the font colour, wherever it lies, clipped at
// every edge, the first time and every time after, in small type and in the
// needle view's large type.
TEST(Canvas, TextIsAsQtDrawsItWithoutAntialiasingOverItsCell) {
  const QPoint places[] = {{10, 10}, {-9, 5}, {40, -12}, {150, 30}, {20, 90}};
  const std::pair<Rgb, Rgb> colours[] = {{kBlue, kRed}, {kWhite, kNavy}};  // brush, font
  for (const int pixels : {32, 96}) {
    QFont face("Liberation Sans");
    face.setPixelSize(pixels);
    face.setBold(true);
    face.setItalic(true);
    for (const QString text : {"Sol", "jf"}) {
      QImage picture(180, 120, QImage::Format_RGB32);
      Canvas canvas(picture, [] {});
      canvas.Font.Face = face;
      for (int time = 1; time <= 2; ++time) {
        for (const QPoint& at : places) {
          const auto [brush, ink] = colours[time - 1];
          QImage expected(180, 120, QImage::Format_RGB32);
          expected.fill(kBlack);
          QFont font = face;
          font.setStyleStrategy(QFont::NoAntialias);
          const QFontMetrics metrics(font);
          QPainter painter(&expected);
          painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
          painter.fillRect(QRect(at.x(), at.y(), metrics.horizontalAdvance(text), metrics.height()), QColor(brush));
          painter.setFont(font);
          painter.setPen(QColor(ink));
          painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
          painter.end();

          picture.fill(kBlack);
          canvas.Brush.Color = brush;
          canvas.Font.Color = ink;
          canvas.TextOut(at.x(), at.y(), text);
          EXPECT_TRUE(picture == expected)
              << text.toStdString() << " in " << pixels << " px at " << at.x() << ", " << at.y() << ", time " << time;
        }
      }
    }
  }
}

// Each frame clears the picture whole and draws on it, as the display routines
// do. Drawn one after another on one picture, the frames come out as each does
// on a picture of its own, and what changed from one to the next lies within
// what the canvas says it drew.
TEST(Canvas, FramesDrawnInTurnAreAsDrawnAfreshAndTheirChangesAreAccountedFor) {
  const std::function<void(Canvas&)> frames[] = {
      [](Canvas& canvas) {
        canvas.Pen.Color = kWhite;
        canvas.MoveTo(0, 30);
        canvas.LineTo(59, 10);
      },
      [](Canvas& canvas) {
        canvas.Brush.Color = kBlue;
        canvas.FillRect(QRect(5, 5, 10, 4));
        canvas.Pen.Color = kRed;
        canvas.Polyline({QPoint(40, 39), QPoint(40, 20), QPoint(70, 0)});
      },
      [](Canvas& canvas) {
        canvas.Font = {QFont("Liberation Sans"), kWhite};
        canvas.Font.Face.setPixelSize(24);
        canvas.Font.Face.setItalic(true);
        canvas.TextOut(10, 5, "jf");
        canvas.TextOut(50, 30, "W");
      },
      [](Canvas&) {},
      [](Canvas& canvas) {
        canvas.Brush.Color = kNavy;
        canvas.FillRect(QRect(0, 0, 60, 40));
      },
      [](Canvas& canvas) {
        canvas.Pen.Color = kWhite;
        canvas.MoveTo(59, 39);
        canvas.LineTo(0, 0);
      },
  };
  QImage picture(60, 40, QImage::Format_RGB32);
  Canvas canvas(picture, [] {});
  int number = 0;
  for (const auto& frame : frames) {
    const QImage before = picture.copy();
    canvas.Brush.Color = kBlack;
    canvas.FillRect(QRect(0, 0, 60, 40));
    frame(canvas);

    QImage afresh(60, 40, QImage::Format_RGB32);
    afresh.fill(kRed);
    Canvas fresh(afresh, [] {});
    fresh.FillRect(QRect(0, 0, 60, 40));
    fresh.Brush.Color = kBlack;
    fresh.FillRect(QRect(0, 0, 60, 40));
    frame(fresh);
    EXPECT_TRUE(picture == afresh) << "frame " << number;

    const QRect changed = canvas.TakeChanged();
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        EXPECT_TRUE(before.pixel(x, y) == picture.pixel(x, y) || changed.contains(x, y))
            << "frame " << number << " changed (" << x << ", " << y << ") unaccounted";
      }
    }
    EXPECT_TRUE(canvas.TakeChanged().isNull()) << "taken once";
    ++number;
  }
}

}  // namespace
}  // namespace tonvelle
