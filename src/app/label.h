// A label: one line of plain text, left-aligned at the top, on the window's
// background. A self-sizing label keeps its left and top edges and takes the
// width of its text; a fixed one cuts its text at its right edge. A label can
// answer a click, as the link does.
#pragma once

#include <QLabel>

#include <functional>

namespace tonvelle {

class Label : public QLabel {
public:
  enum class Sizing { Fixed, ToText };

  Label(QWidget* parent, const QRect& geometry, Sizing sizing);

  void SetCaption(const QString& caption);
  QString Caption() const { return text(); }

  // Run once for each click of the left button on the label.
  std::function<void()> OnClick;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  Sizing sizing_;
  bool pressed_ = false;
};

}  // namespace tonvelle
