// The two display routines for one usable block (a 440 Hz tone), drawn into
// pictures of the window's sizes, and the needle view drawn for a reading that
// changes from block to block.
#include "analysis/blocks.h"
#include "display/affiche_resultats.h"
#include "display/affiche_signal.h"
#include "display/needle_view.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

namespace tonvelle::test {
namespace {

// The block is analysed once with window function 2 before the loop, so each iteration measures
// only the two routines redrawing the same 440 Hz result into the same three pictures.
void DisplayRoutines(benchmark::State& state) {
  Analyser analyser;
  const SampleBlock block = SinesBlock({{440, 100}});
  const PitchResults& analysis = analyser.Analyse(block, 2);
  QImage courbe(801, 256, QImage::Format_RGB32);
  QImage frequences(657, 177, QImage::Format_RGB32);
  QImage note(617, 89, QImage::Format_RGB32);
  // Each canvas draws into its own picture and is given a callback that does nothing.
  Canvas courbeCanvas(courbe, [] {});
  Canvas frequencesCanvas(frequences, [] {});
  Canvas noteCanvas(note, [] {});
  QFont face("Liberation Sans");
  face.setPixelSize(32);
  face.setBold(true);
  // The bold 32-pixel face has to be set on the note canvas before the loop below, because the
  // name widths and heights are measured with that canvas's font.
  noteCanvas.Font = {face, kWhite};
  DisplayTexts texts;
  texts.TexteRaies = "Approximate frequencies of the signal : ";
  const char* names[12] = {"C", "", "D", "", "E", "F", "", "G", "", "A", "", "B"};
  for (int i = 0; i < 12; ++i) {
    texts.NomsNotes[i] = names[i];
    texts.DemiLargeursNotes[i] = noteCanvas.TextExtent(names[i]).width() / 2;
    // HauteurNotes ends as the tallest of the twelve names, starting from the value DisplayTexts
    // gives it.
    texts.HauteurNotes = std::max(texts.HauteurNotes, noteCanvas.TextExtent(names[i]).height());
  }
  QString captions[4];
  // The four caption callbacks only store the last text each receives, so the routines have
  // somewhere to send their captions.
  DisplayViews views{{&courbeCanvas, 801, 256}, {&frequencesCanvas, 657, 177}, {&noteCanvas, 617, 89},
                     [&](const QString& text) { captions[0] = text; },
                     [&](const QString& text) { captions[1] = text; },
                     [&](const QString& text) { captions[2] = text; },
                     [&](const QString& text) { captions[3] = text; },
                     &texts};
  for (auto _ : state) {
    AfficheSignal(views, block);
    AfficheResultats(views, analysis);
    // Reading the note picture's bits keeps the drawing from being treated as unused.
    benchmark::DoNotOptimize(note.constBits());
  }
}
BENCHMARK(DisplayRoutines)->Unit(benchmark::kMicrosecond);

void NeedleView(benchmark::State& state) {
  QImage picture(883, 664, QImage::Format_RGB32);
  Canvas canvas(picture, [] {});
  PitchResults results;
  results.SignalExploitable = true;
  const SampleBlock block{};
  // Two readings are built once, outside the timed loop, so the loop measures only DrawNeedleView.
  NeedleReading readings[2];
  for (int i = 0; i < 2; ++i) {
    results.CentsPrecis = 12903 + 7 * i;  // +3 c, then +10 c
    readings[i] = NextReading({}, results, results.CentsPrecis, block, Language::French);
  }
  int next = 0;
  for (auto _ : state) {
    DrawNeedleView({&canvas, 883, 664}, readings[next], qRgb(240, 240, 240));
    // Alternating between the two readings means each draw differs from the one before it.
    next = 1 - next;
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(NeedleView)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tonvelle::test

int main(int argc, char** argv) {
  // An offscreen platform is used unless one is already set, so the benchmark runs without a
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The application must exist before any QFont or text measuring in the benchmarks.
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The default console reporter is used here, and the exit status does not depend on the results.
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
