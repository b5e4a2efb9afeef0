// Drawing the flags pixel by pixel and the icon with antialiasing off, so that
// they keep to their few pure colours.
#include "app/pictures.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace tonvelle {

namespace {

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);

// A glyph whose flag pixel (u, v), u = 0..29 and v = 0..17, has the colour that
// `colourAt` gives; the frame around it is transparent.
QPixmap Glyph(const std::function<QRgb(int u, int v)>& colourAt) {
  QImage glyph(32, 20, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  for (int v = 0; v < 18; ++v) {
    for (int u = 0; u < 30; ++u) {
      glyph.setPixel(u + 1, v + 1, colourAt(u, v));
    }
  }
  return QPixmap::fromImage(glyph);
}

}  // namespace

QPixmap FrenchFlagGlyph() {
  return Glyph([](int u, int) { return u < 10 ? kBlue : u < 20 ? kWhite : kRed; });
}

QPixmap UnionFlagGlyph() {
  return Glyph([](int u, int v) {
    const double du = std::abs(u - 14.5);
    const double dv = std::abs(v - 8.5);
    if (du <= 1.5 || dv <= 1.5) {
      return kRed;  // the cross of St George
    }
    if (du <= 3 || dv <= 3) {
      return kWhite;  // its border
    }
    // Distance to the nearer diagonal, in pixels: the saltires.
    const double diagonal = std::min(std::abs(v * 29.0 - u * 17.0), std::abs((17 - v) * 29.0 - u * 17.0)) /
                            std::hypot(29.0, 17.0);
    if (diagonal <= 0.6) {
      return kRed;
    }
    if (diagonal <= 1.8) {
      return kWhite;
    }
    return kBlue;
  });
}

namespace {

// Two note heads, their stems and the beam, scaled from a 16 × 16 design.
void DrawNotes(QPainter& painter, double scale, QPointF offset) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  const QPointF heads[2] = {{4, 12.5}, {11, 10.5}};
  for (const QPointF& head : heads) {
    painter.drawEllipse(offset + head * scale, 2.4 * scale, 1.8 * scale);
    const double stemX = head.x() + 1.8;
    painter.fillRect(QRectF(offset + QPointF(stemX, 2) * scale, QSizeF(1, head.y() - 2) * scale), Qt::black);
  }
  const QPointF beam[4] = {offset + QPointF(5.8, 2) * scale, offset + QPointF(13.8, 1) * scale,
                           offset + QPointF(13.8, 3.5) * scale, offset + QPointF(5.8, 4.5) * scale};
  painter.drawPolygon(beam, 4);
}

QPixmap IconPicture(int size, bool staff) {
  QImage picture(size, size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (staff) {
    for (int line = 0; line < 5; ++line) {
      painter.fillRect(QRect(1, 9 + 4 * line, size - 2, 1), Qt::black);
    }
    DrawNotes(painter, 1.6, QPointF(2, 4));
  } else {
    DrawNotes(painter, 1.0, QPointF(0, 0));
  }
  painter.end();
  // 16 colours: the standard palette of black, greys, white and the primaries.
  QList<QRgb> palette;
  for (const QRgb colour : {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0xC0C0C0u,
                            0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu}) {
    palette.append(0xFF000000u | colour);
  }
  return QPixmap::fromImage(picture.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither));
}

}  // namespace

QIcon TunerIcon() {
  QIcon icon;
  icon.addPixmap(IconPicture(32, true));
  icon.addPixmap(IconPicture(16, false));
  return icon;
}

}  // namespace tonvelle
