// Labels with the sizing rules of the window's layout.
#include "app/label.h"

#include <QMouseEvent>

namespace tonvelle {

Label::Label(QWidget* parent, const QRect& geometry, Sizing sizing) : QLabel(parent), sizing_(sizing) {
  setGeometry(geometry);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(false);
  setMargin(0);
  setIndent(0);
  setFocusPolicy(Qt::NoFocus);
}

void Label::SetCaption(const QString& caption) {
  setText(caption);
  if (sizing_ == Sizing::ToText) {
    resize(fontMetrics().horizontalAdvance(caption), height());
  }
}

void Label::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a press and a release of the left button over the label.
  const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (clicked && OnClick) {
    OnClick();
  }
}

}  // namespace tonvelle
