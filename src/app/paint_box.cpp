// Showing a paint box's picture.
#include "app/paint_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace tonvelle {

PaintBox::PaintBox(QWidget* parent, const QRect& geometry, TColor background)
    : QWidget(parent), picture_(geometry.size(), QImage::Format_RGB32), canvas_(picture_, [this] { update(); }) {
  setGeometry(geometry);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  picture_.fill(background);
}

void PaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), picture_, event->rect());
}

}  // namespace tonvelle
