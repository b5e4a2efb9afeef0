// Showing a paint box's picture.
#include "app/paint_box.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>

namespace tonvelle {

PaintBox::PaintBox(QWidget* parent, const QRect& geometry, Rgb background)
    : QWidget(parent), picture_(geometry.size(), QImage::Format_RGB32), canvas_(picture_, [this] { RequestRepaint(); }) {
  setGeometry(geometry);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  picture_.fill(background);
}

// A routine draws hundreds of lines in a row: the box asks the window system
// for one repaint, once the routine is done, of the part it drew.
void PaintBox::RequestRepaint() {
  if (!repaintRequested_) {
    repaintRequested_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          repaintRequested_ = false;
          update(canvas_.TakeChanged());
        },
        Qt::QueuedConnection);
  }
}

void PaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), picture_, event->rect());
}

}  // namespace tonvelle
