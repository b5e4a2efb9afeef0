// The chart is drawn once, with QPainter, onto whichever device the file's
// name asks for: Qt's SVG generator or a picture saved as PNG. One drawing for
// both formats, in the window's own font.
#include "tools/intonation_chart.h"

#include "analysis/fixed_format.h"
#include "platform/qt_remarks.h"
#include "platform/whole_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace tonvelle {

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 600;
const QRect kPlot(70, 70, 1100, 400);  // the area of the points
constexpr int kRange = 50;              // cents above and below the note

const QColor kInTune(0, 150, 70);     // within 5 cents
const QColor kNear(230, 140, 0);      // within 15
const QColor kOff(210, 30, 30);       // further off
const QColor kBand(215, 240, 220);
const QColor kGrid(200, 200, 200);

QColor ColourOf(int deviation) {
  const int off = std::abs(deviation);
  return off <= 5 ? kInTune : off <= 15 ? kNear : kOff;
}

double Y(double deviation) { return kPlot.center().y() - deviation * kPlot.height() / (2.0 * kRange); }

QFont Font(int pixels, bool bold = false) {
  QFont font("Liberation Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

int Median(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Draw(QPainter& painter, const std::vector<BlockResult>& blocks, const std::string& file,
          const AnalyseOptions& options) {
  painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const bool english = options.language == Language::English;
  const double seconds = std::max(1.0, static_cast<double>(blocks.size()) * 0.128);
  const auto X = [&](long long block) { return kPlot.left() + block * 0.128 * kPlot.width() / seconds; };

  // The frame: the band where the note is in tune, the lines every 10 cents, the times.
  painter.fillRect(QRectF(kPlot.left(), Y(5), kPlot.width(), Y(-5) - Y(5)), kBand);
  painter.setFont(Font(13));
  for (int cents = -kRange; cents <= kRange; cents += 10) {
    painter.setPen(QPen(cents == 0 ? Qt::darkGray : kGrid, cents == 0 ? 1.5 : 1));
    painter.drawLine(QPointF(kPlot.left(), Y(cents)), QPointF(kPlot.right(), Y(cents)));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, Y(cents) - 8, kPlot.left() - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                     cents == 0 ? QString("0") : QString::asprintf("%+d", cents));
  }
  const double step = seconds <= 20 ? 1 : seconds <= 120 ? 10 : seconds <= 1200 ? 60 : 600;
  for (double t = 0; t <= seconds; t += step) {
    const double x = kPlot.left() + t * kPlot.width() / seconds;
    painter.setPen(kGrid);
    painter.drawLine(QPointF(x, kPlot.bottom()), QPointF(x, kPlot.bottom() + 5));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x - 40, kPlot.bottom() + 6, 80, 16), Qt::AlignHCenter, QString::asprintf("%g s", t));
  }
  painter.drawText(QRectF(0, kPlot.top() - 24, kPlot.left() - 8, 16), Qt::AlignRight, "cents");

  // The points, the name of the note each time it changes, and what the legend needs.
  std::map<std::string, std::vector<int>> deviations;  // by note and octave
  std::string previous;
  for (const BlockResult& block : blocks) {
    if (!block.usable) {
      previous.clear();  // after a gap, the note is named again
      continue;
    }
    const std::string name = block.note + std::to_string(block.octave);
    deviations[name].push_back(block.deviation);
    const QPointF point(X(block.block) + 0.064 * kPlot.width() / seconds, Y(block.deviation));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColourOf(block.deviation));
    painter.drawEllipse(point, 3.0, 3.0);
    if (name != previous) {
      painter.setPen(Qt::black);
      painter.setFont(Font(13, true));
      painter.drawText(QPointF(point.x() - 6, kPlot.top() - 6), QString::fromStdString(name));
      previous = name;
    }
  }

  // The legend: the file, the calibration, the median deviation of each note.
  painter.setPen(Qt::black);
  painter.setFont(Font(16, true));
  painter.drawText(QPointF(kPlot.left(), 30), QString::fromLocal8Bit(file.c_str()));
  painter.setFont(Font(13));
  const QString calibration = (english ? "A4 = " : "La4 = ") + QString::fromStdString(FormatFixed(options.a4, 2, 0)) +
                              " Hz";
  painter.drawText(QPointF(kPlot.left(), 50), calibration);
  std::string medians = english ? "Median deviation:" : "Écart médian :";
  for (const auto& [name, values] : deviations) {
    const int median = Median(values);
    medians += "  " + name + " " + (median > 0 ? "+" : "") + std::to_string(median) + " c";
  }
  if (deviations.empty()) {
    medians += english ? "  no usable block" : "  aucun bloc exploitable";
  }
  painter.drawText(QRectF(kPlot.left(), kPlot.bottom() + 30, kPlot.width(), 60), Qt::TextWordWrap,
                   QString::fromStdString(medians));
}

}  // namespace

bool DrawIntonationChart(const std::vector<BlockResult>& blocks, const std::string& file, const AnalyseOptions& options,
                         std::string& reason) {
  // Text needs a Qt application, which draws here without any display.
  std::unique_ptr<QGuiApplication> application;
  if (QGuiApplication::instance() == nullptr) {
    DropRuntimeDirectoryRemark();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tonvelle-analyse";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
  }

  // Drawn into memory, then written under the name byte for byte.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (options.chart.ends_with(".svg")) {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(kWidth, kHeight));
    generator.setViewBox(QRect(0, 0, kWidth, kHeight));
    generator.setTitle("Tonvelle");
    QPainter painter(&generator);
    Draw(painter, blocks, file, options);
  } else {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    Draw(painter, blocks, file, options);
    painter.end();
    picture.save(&buffer, "PNG");
  }
  return WriteWholeFile(options.chart, bytes.constData(), static_cast<std::size_t>(bytes.size()), reason);
}

}  // namespace tonvelle
