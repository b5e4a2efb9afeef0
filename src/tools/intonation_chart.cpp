// The chart is drawn once, with QPainter, onto whichever device the file's
// name asks for: Qt's SVG generator or a picture saved as PNG. One drawing for
// both formats, in the window's own font. The held notes are those of
// --notes: each is named once, and its median told in playing order.
#include "tools/intonation_chart.h"

#include "analysis/fixed_format.h"
#include "tools/held_notes.h"
#include "tools/label_rows.h"
#include "canvas/qt_remarks.h"
#include "canvas/sans_font.h"
#include "base/whole_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdlib>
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

// The held notes' names go in up to this many rows above the points.
constexpr int kLabelRows = 3;
constexpr int kLabelRowHeight = 15;
constexpr double kLabelGap = 6;  // pixels between two names on one row

QColor ColourOf(int deviation) {
  const int off = std::abs(deviation);
  return off <= 5 ? kInTune : off <= 15 ? kNear : kOff;
}

double Y(double deviation) { return kPlot.center().y() - deviation * kPlot.height() / (2.0 * kRange); }

QString Words(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// `text` with U+FFFD for each character that XML forbids (the controls but
// tab, line feed and carriage return; U+FFFE and U+FFFF; a lone surrogate),
// so that an SVG holding it is XML: a file's name may hold any of them.
QString XmlCharacters(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const bool paired = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (paired) {
      ++i;
    } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c)) {
      text[i] = QChar::ReplacementCharacter;
    }
  }
  return text;
}

// A held note's median in words: "La4 −27 c, bas", "A4 +3 c, in tune", with
// no-break spaces, so that a line of them breaks only between two notes.
QString MedianOf(const HeldNote& note, const ReportTexts& words) {
  const long cents = std::lround(note.median);
  const std::string_view word = cents < -5 ? words.flat : cents > 5 ? words.sharp : words.inTune;
  const QString sign = cents > 0 ? "+" : cents < 0 ? "\u2212" : "";
  QString median = QString::fromStdString(note.note + std::to_string(note.octave)) + " " + sign +
                   QString::number(std::labs(cents)) + " c, " + Words(word);
  return median.replace(' ', QChar(0x00A0));
}

void Draw(QPainter& painter, const std::vector<BlockResult>& blocks, const std::string& file,
          const AnalyseOptions& options) {
  painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const bool english = options.language == Language::English;
  const ReportTexts& words = ReportTextsOf(options.language);

  // The time axis ends with the last sound, not with the silence after it.
  long long lastSound = -1;
  for (const BlockResult& block : blocks) {
    lastSound = block.usable ? block.block : lastSound;
  }
  const double seconds = std::max(1.0, static_cast<double>(lastSound + 1) * 0.128);
  const auto X = [&](long long block) { return kPlot.left() + block * 0.128 * kPlot.width() / seconds; };

  // The frame: the band where the note is in tune, the lines every 10 cents, the times.
  painter.fillRect(QRectF(kPlot.left(), Y(5), kPlot.width(), Y(-5) - Y(5)), kBand);
  painter.setFont(SansFont(13));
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

  // A point for each usable block.
  painter.setPen(Qt::NoPen);
  for (const BlockResult& block : blocks) {
    if (block.usable) {
      painter.setBrush(ColourOf(block.deviation));
      painter.drawEllipse(QPointF(X(block.block) + 0.064 * kPlot.width() / seconds, Y(block.deviation)), 3.0, 3.0);
    }
  }

  // The held notes, each named at its start, on the first row where its name
  // covers no other.
  const std::vector<HeldNote> notes = HeldNotesOf(blocks);
  painter.setPen(Qt::black);
  painter.setFont(SansFont(13, true));
  std::vector<AxisLabel> labels;
  for (const HeldNote& note : notes) {
    const QString name = QString::fromStdString(note.note + std::to_string(note.octave));
    labels.push_back({X(note.first), static_cast<double>(painter.fontMetrics().horizontalAdvance(name))});
  }
  const std::vector<int> rows = LabelRows(labels, kLabelRows, kLabelGap);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (rows[i] >= 0) {
      painter.drawText(QPointF(labels[i].start, kPlot.top() - 6 - rows[i] * kLabelRowHeight),
                       QString::fromStdString(notes[i].note + std::to_string(notes[i].octave)));
    }
  }

  // Above: the file and the calibration, and the colours' legend on the right.
  painter.setFont(SansFont(16, true));
  const QString title = XmlCharacters(QString::fromLocal8Bit(file.c_str()));
  painter.drawText(QPointF(kPlot.left(), 20), title);
  const double afterTitle = kPlot.left() + painter.fontMetrics().horizontalAdvance(title) + 24;
  painter.setFont(SansFont(13));
  painter.drawText(QPointF(afterTitle, 20),
                   (english ? "A4 = " : "La4 = ") + QString::fromStdString(FormatFixed(options.a4, 2, 0)) + " Hz");
  double right = kPlot.right();
  const std::pair<QColor, std::string_view> legend[] = {
      {kOff, words.furtherOff}, {kNear, words.within15}, {kInTune, words.within5}};
  for (const auto& [colour, text] : legend) {
    const double width = painter.fontMetrics().horizontalAdvance(Words(text));
    painter.drawText(QPointF(right - width, 20), Words(text));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(right - width - 9, 15), 4.0, 4.0);
    painter.setPen(Qt::black);
    right -= width + 32;
  }

  // Below: each held note's median deviation, in playing order.
  QString medians = Words(words.medians);
  for (const HeldNote& note : notes) {
    medians += "  " + MedianOf(note, words);
  }
  if (notes.empty()) {
    medians += "  " + Words(words.noNote);
  }
  painter.drawText(QRectF(kPlot.left(), kPlot.bottom() + 30, kPlot.width(), kHeight - kPlot.bottom() - 30),
                   Qt::TextWordWrap, medians);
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
