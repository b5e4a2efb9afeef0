// The two display routines on arbitrary analysis results: any CentsPrecis and
// SpectreMax, up to 256 lines at any bin and position, any spectrum and block.
#include "analysis/pitch_analysis.h"
#include "display/affiche_resultats.h"
#include "display/affiche_signal.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Takes the next value of the input, or zero once it has run out.
class Input {
public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename Value>
  Value Next() {
    Value value{};
    const std::size_t taken = std::min(sizeof value, size_);
    std::memcpy(&value, data_, taken);
    data_ += taken;
    size_ -= taken;
    return value;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The pictures have the same sizes as in the display benchmark, with French texts.
struct Views {
  QImage courbe{801, 256, QImage::Format_RGB32};
  QImage frequences{657, 177, QImage::Format_RGB32};
  QImage note{617, 89, QImage::Format_RGB32};
  // Members are built in declaration order, so each picture exists before the canvas that draws
  // into it.
  tonvelle::Canvas courbeCanvas{courbe, [] {}};
  tonvelle::Canvas frequencesCanvas{frequences, [] {}};
  tonvelle::Canvas noteCanvas{note, [] {}};
  tonvelle::DisplayTexts texts;
  tonvelle::DisplayViews views;

  Views() {
    texts.TexteInexploitable = "Signal non exploitable";
    texts.TexteRaies = "Fréquences approximatives du signal : ";
    const char* names[12] = {"Do", "", "Ré", "", "Mi", "Fa", "", "Sol", "", "La", "", "Si"};
    for (int i = 0; i < 12; ++i) {
      texts.NomsNotes[i] = QString::fromUtf8(names[i]);
      // Half-widths are fixed rather than measured: 15 for a named note and 0 for an empty name,
      // with a height of 37.
      texts.DemiLargeursNotes[i] = names[i][0] == '\0' ? 0 : 15;
    }
    texts.HauteurNotes = 37;
    noteCanvas.Font = {QFont("Liberation Sans"), tonvelle::kWhite};
    noteCanvas.Font.Face.setPixelSize(32);
    noteCanvas.Font.Face.setBold(true);
    const auto ignore = [](const QString&) {};
    // All four captions are discarded.
    views = {{&courbeCanvas, 801, 256}, {&frequencesCanvas, 657, 177}, {&noteCanvas, 617, 89},
            ignore, ignore, ignore, ignore, &texts};
  }
};

}  // namespace

// The offscreen platform is set before the static application is made, and that application lasts
// for the whole run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tonvelle;
  // These are static, so the pictures are built only once; Raies and PosRaies entries beyond
  // NbRaies keep values from earlier inputs.
  static Views views;
  static SampleBlock Echantillons{};
  static PitchResults analyse;

  Input input(data, size);
  analyse.SignalExploitable = (input.Next<std::uint8_t>() & 1) != 0;
  analyse.CentsPrecis = input.Next<std::int32_t>();
  analyse.SpectreMax = input.Next<double>();
  // A byte of 255 plus a low bit of 1 gives 256, the largest count, so the lines filled run from 1
  // to 256.
  analyse.NbRaies = input.Next<std::uint8_t>() + (input.Next<std::uint8_t>() & 1);  // 0..256
  for (int h = 1; h <= analyse.NbRaies; ++h) {
    // The bin is taken modulo kBlockSize so it always falls inside the block, while the position
    // is left unbounded.
    analyse.Raies[h] = input.Next<std::uint16_t>() % kBlockSize;
    analyse.PosRaies[h] = input.Next<double>();
  }
  // Any spectrum values or samples past the end of the input are read as zero.
  for (double& magnitude : analyse.Spectre) {
    magnitude = input.Next<double>();
  }
  for (std::uint8_t& sample : Echantillons) {
    sample = input.Next<std::uint8_t>();
  }
  AfficheSignal(views.views, Echantillons);
  AfficheResultats(views.views, analyse);
  return 0;
}
