// The drawing surface's raster rule for lines: a line from P to Q colours P and
// the pixels up to Q, never Q itself, clipped to the picture.
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tonvelle {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects every pixel equal to kRed as a set of (x, y), so a case compares which pixels were
// drawn regardless of drawing order.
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
  // Rows run 0 to 5 and columns 0 to 3. For "up from below the picture", rows 8, 7, 6 and 5 are
  // walked, row 4 is the excluded end, and only row 5 lies inside. "no length" draws nothing
  // because its start is also its excluded end.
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
    // Each case gets a fresh black picture, so pixels from an earlier line cannot count towards a
    // later case.
    QImage picture(4, 6, QImage::Format_RGB32);
    picture.fill(kBlack);
    Canvas canvas(picture, [] {});
    canvas.Pen.Color = kRed;
    canvas.MoveTo(line.from.x(), line.from.y());
    canvas.LineTo(line.to.x(), line.to.y());
    // The case's name is printed with a failure so the failing line can be identified.
    EXPECT_EQ(Drawn(picture), line.expected) << line.what;
  }
}

TEST(Canvas, AFilledRectangleIsClippedToThePicture) {
  QImage picture(4, 6, QImage::Format_RGB32);
  picture.fill(kBlack);
  Canvas canvas(picture, [] {});
  canvas.Brush.Color = kRed;
  // The corner form spans x −2 to 1 and y 3 to 9 inclusive. Clipping to the 4×6 picture leaves x 0
  // to 1 and y 3 to 5, which is six pixels.
  canvas.FillRect(QRect(QPoint(-2, 3), QPoint(1, 9)));
  EXPECT_EQ(Drawn(picture), (Pixels{{0, 3}, {1, 3}, {0, 4}, {1, 4}, {0, 5}, {1, 5}}));
  // This rectangle covers x and y −1 to 7, so it overlaps the whole picture and all 4 × 6 = 24
  // pixels end up red.
  canvas.FillRect(QRect(-1, -1, 9, 9));
  EXPECT_EQ(Drawn(picture).size(), 24u);
}

}  // namespace
}  // namespace tonvelle
