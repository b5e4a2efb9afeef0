// A paint box: a fixed-size area that the display routines draw on through its
// canvas. It keeps the last picture drawn into it and shows it again whenever
// the window system repaints it.
#pragma once

#include "canvas/canvas.h"

#include <QImage>
#include <QWidget>

namespace tonvelle {

class PaintBox : public QWidget {
public:
  // A box at (left, top) of `size`, first showing `background`.
  PaintBox(QWidget* parent, const QRect& geometry, Rgb background);

  Canvas& Surface() { return canvas_; }
  const QImage& Picture() const { return picture_; }
  int Width() const { return picture_.width(); }
  int Height() const { return picture_.height(); }

  // The box's own font, with its colour; the language switch measures the note
  // names in it and gives it to the canvas.
  TextStyle BoxFont;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void RequestRepaint();

  QImage picture_;
  bool repaintRequested_ = false;
  Canvas canvas_;
};

}  // namespace tonvelle
