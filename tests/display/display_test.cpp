// The display routines drawn into pictures and checked pixel by pixel.
#include "analysis/pitch_analysis.h"
#include "display/affiche_resultats.h"
#include "display/affiche_signal.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace tonvelle::test {
namespace {

// The three boxes, the four captions and the texts, as the window hands them over.
class DisplayTest : public ::testing::Test {
protected:
  // Fills with qRgb(1, 2, 3), a colour no routine draws, so a picture that was never touched can
  // be told apart from one drawn black.
  DisplayTest() {
    for (QImage* picture : {&courbe_, &frequences_, &note_}) {
      picture->fill(qRgb(1, 2, 3));
    }
    Texts.TexteInexploitable = "Unsable signal";
    Texts.TexteRaies = "Approximate frequencies of the signal : ";
    const char* names[12] = {"C", "", "D", "", "E", "F", "", "G", "", "A", "", "B"};
    for (int i = 0; i < 12; ++i) {
      Texts.NomsNotes[i] = names[i];
      // An empty name gets a half-width of 0 and any other name gets 11.
      Texts.DemiLargeursNotes[i] = names[i][0] == '\0' ? 0 : 11;
    }
    // The ruler test's row arithmetic depends on this 37: long ticks reach 89 − 37 − 10 − 1 = 41.
    Texts.HauteurNotes = 37;
    noteCanvas_.Font = {QFont("Liberation Sans"), kWhite};
    noteCanvas_.Font.Face.setPixelSize(32);
    noteCanvas_.Font.Face.setBold(true);
    // The views are assigned in the body because the member is declared before the canvases. By
    // then every canvas exists. The four callbacks store, in order, the status caption, the
    // precise readout, the lower readout and the upper readout.
    views = {{&courbeCanvas_, 801, 256}, {&frequencesCanvas_, 657, 177}, {&noteCanvas_, 617, 89},
            [this](const QString& text) { LabelFreq = text; },
            [this](const QString& text) { AfFreqPrecise = text; },
            [this](const QString& text) { AfFreqInf = text; },
            [this](const QString& text) { AfFreqSup = text; },
            &Texts};
  }

  // Masks off the top byte so that comparisons see only red, green and blue, whatever alpha bits
  // pixel() returns.
  QRgb Courbe(int x, int y) const { return courbe_.pixel(x, y) & 0xFFFFFF; }
  QRgb Frequences(int x, int y) const { return frequences_.pixel(x, y) & 0xFFFFFF; }
  QRgb Note(int x, int y) const { return note_.pixel(x, y) & 0xFFFFFF; }
  const QImage& NotePicture() const { return note_; }
  const QImage& CourbePicture() const { return courbe_; }

  // The height of the bar of column x and its colour (black when there is none).
  std::pair<int, QRgb> Bar(int x) const {
    int height = 0;
    // Counts upward from the bottom row 176 until a black pixel is found or the full 177 rows are
    // reached. The colour is then read from the bottom row.
    while (height < 177 && Frequences(x, 176 - height) != (kBlack & 0xFFFFFF)) {
      ++height;
    }
    return {height, height == 0 ? kBlack & 0xFFFFFF : Frequences(x, 176)};
  }

  // A usable spectrum of one bin per line, each of magnitude 100, and nothing else.
  PitchResults& Lines(std::initializer_list<std::pair<int, double>> lines) {
    // Returns the fixture's own a, so changes made through the reference affect what later
    // AfficheResultats calls read. NbRaies is incremented before each store, so lines land at
    // indices 1 and up.
    a.Spectre.fill(0);
    a.SpectreMax = 100;
    a.SignalExploitable = true;
    a.NbRaies = 0;
    for (const auto& [bin, position] : lines) {
      a.Spectre[bin] = 100;
      ++a.NbRaies;
      a.Raies[a.NbRaies] = bin;
      a.PosRaies[a.NbRaies] = position;
    }
    return a;
  }

  SampleBlock Echantillons{};
  PitchResults a{};
  DisplayTexts Texts;
  QString LabelFreq, AfFreqPrecise, AfFreqInf, AfFreqSup;
  DisplayViews views;

private:
  // These members are declared before the canvases, and members are built in declaration order, so
  // each Canvas receives an already sized picture.
  QImage courbe_{801, 256, QImage::Format_RGB32};
  QImage frequences_{657, 177, QImage::Format_RGB32};
  QImage note_{617, 89, QImage::Format_RGB32};
  Canvas courbeCanvas_{courbe_, [] {}};
  Canvas frequencesCanvas_{frequences_, [] {}};
  Canvas noteCanvas_{note_, [] {}};
};

// Masked the same way as the pixel getters so the two can be compared directly.
constexpr QRgb kBlackPixel = kBlack & 0xFFFFFF;
constexpr QRgb kWhitePixel = kWhite & 0xFFFFFF;
constexpr QRgb kBluePixel = kBlue & 0xFFFFFF;
constexpr QRgb kRedPixel = kRed & 0xFFFFFF;

TEST_F(DisplayTest, SilenceIsATraceOnRow127AboveTheBlueLineOnRow128) {
  Echantillons.fill(128);
  AfficheSignal(views, Echantillons);
  for (int x = 0; x < 801; ++x) {
    // The trace covers columns 0 to 799 only, so column 800 stays black on row 127 while the blue
    // line on row 128 reaches it.
    EXPECT_EQ(Courbe(x, 127), x < 800 ? kWhitePixel : kBlackPixel) << x;
    EXPECT_EQ(Courbe(x, 128), kBluePixel) << x;
    EXPECT_EQ(Courbe(x, 126), kBlackPixel) << x;
    EXPECT_EQ(Courbe(x, 129), kBlackPixel) << x;
  }
}

TEST_F(DisplayTest, EachValueHasItsRowAndSamplesPastTheBoxChangeNothing) {
  struct Row {
    std::uint8_t value;
    int row;
  };
  // Sample values map to rows in reverse: 0 goes to the bottom row 255, 127 to row 128, and 255 to
  // the top row 0.
  for (const Row& row : {Row{0, 255}, Row{127, 128}, Row{255, 0}}) {
    Echantillons.fill(row.value);
    AfficheSignal(views, Echantillons);
    for (int x = 0; x < 800; ++x) {
      ASSERT_EQ(Courbe(x, row.row), kWhitePixel) << int{row.value} << " " << x;
    }
    EXPECT_EQ(Courbe(800, row.row), row.row == 128 ? kBluePixel : kBlackPixel);
  }
  // The block the window shows before the first hand-over: zeros on the bottom row.
  const QImage zeros = CourbePicture().copy();
  // Every sample from index 801 on is changed. The picture must match the copy taken before, so
  // these samples have no effect on it.
  for (int n = 801; n < kBlockSize; ++n) {
    Echantillons[n] = static_cast<std::uint8_t>(n);
  }
  AfficheSignal(views, Echantillons);
  EXPECT_EQ(CourbePicture(), zeros);
}

TEST_F(DisplayTest, AnUnusableBlockShowsWhiteBarsAndTheStatusTextAlone) {
  a.Spectre.fill(0);
  a.Spectre[10] = 50;
  a.Spectre[56] = 100;
  a.SpectreMax = 100;
  a.SignalExploitable = false;
  // Two different texts are tried so the check shows the caption comes from
  // Texts.TexteInexploitable rather than a fixed string.
  for (const char* text : {"Unsable signal", "Signal non exploitable"}) {
    Texts.TexteInexploitable = QString::fromUtf8(text);
    AfficheResultats(views, a);
    EXPECT_EQ(LabelFreq, QString::fromUtf8(text));
  }
  // The full-scale height is 177 × 0.95 = 168.15, so magnitude 100 of 100 gives a bar of 168.
  // Magnitude 50 gives 84.075, which becomes 84.
  EXPECT_EQ(Bar(56), std::make_pair(168, kWhitePixel));
  EXPECT_EQ(Frequences(56, 8), kBlackPixel);  // the top 9 rows stay black
  EXPECT_EQ(Bar(10), std::make_pair(84, kWhitePixel));
  EXPECT_EQ(Bar(11).first, 0);
  EXPECT_EQ(AfFreqPrecise, "");  // the ruler and the readouts are not touched
  // The note picture still holds the fill colour, so an unusable first block leaves the ruler
  // undrawn.
  EXPECT_EQ(Note(0, 0), qRgb(1, 2, 3) & 0xFFFFFF);
}

TEST_F(DisplayTest, AnAllZeroSpectrumDrawsNoBar) {
  a.Spectre.fill(0);
  // With a maximum of 0 and an all-zero spectrum, every one of the 657 columns must stay without a
  // bar.
  a.SpectreMax = 0;
  a.SignalExploitable = false;
  AfficheResultats(views, a);
  for (int x = 0; x < 657; ++x) {
    ASSERT_EQ(Bar(x).first, 0) << x;
  }
  EXPECT_EQ(LabelFreq, "Unsable signal");
}

TEST_F(DisplayTest, HalfwayHeightsRoundToEven) {
  // In a box 20 high the scale 20 × 0.95 is exactly 19: magnitudes 2.5 and 3.5
  // out of 19 give heights of exactly 2.5 and 3.5.
  QImage low(657, 20, QImage::Format_RGB32);
  Canvas canvas(low, [] {});
  // Only the spectrum box is swapped for the 20-row picture. The other views keep the fixture's
  // pictures.
  views.Frequences = {&canvas, 657, 20};
  a.Spectre.fill(0);
  a.Spectre[3] = 2.5;
  a.Spectre[4] = 3.5;
  a.Spectre[5] = 19;
  a.SpectreMax = 19;
  a.SignalExploitable = false;
  AfficheResultats(views, a);
  const auto height = [&](int x) {
    int h = 0;
    while (h < 20 && (low.pixel(x, 19 - h) & 0xFFFFFF) == kWhitePixel) {
      ++h;
    }
    return h;
  };
  // 2.5 rounds down to 2 and 3.5 rounds up to 4, so halves go to the even neighbour. Magnitude 19,
  // the maximum, fills the whole 19-row scale.
  EXPECT_EQ(height(3), 2);
  EXPECT_EQ(height(4), 4);
  EXPECT_EQ(height(5), 19);
}

struct LinesCase {
  const char* name;
  std::vector<std::pair<int, double>> lines;
  std::vector<int> redColumns;
  const char* caption;
};

TEST_F(DisplayTest, LinesAreRedOverThreeColumnsAndListedInTheCaption) {
  const LinesCase cases[] = {
      {"one line at 440 Hz", {{56, 56.32}}, {55, 56, 57}, "Approximate frequencies of the signal :  440.0 "},
      {"440 and 880 Hz", {{56, 56.32}, {113, 112.64}}, {55, 56, 57, 112, 113, 114},
       "Approximate frequencies of the signal :  440.0  880.0 "},
      {"sharing a column", {{100, 100.0}, {102, 102.0}}, {99, 100, 101, 102, 103},
       "Approximate frequencies of the signal :  781.3  796.9 "},
      {"bin 1", {{1, 1.25}}, {0, 1, 2}, "Approximate frequencies of the signal :    9.8 "},
      {"bin 511", {{511, 511.5}}, {510, 511, 512}, "Approximate frequencies of the signal : 3996.1 "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PitchResults& analysis = Lines({});
    for (const auto& [bin, position] : row.lines) {
      // Give every column near a line a bar, so that its colour shows.
      for (int x = bin - 2; x <= bin + 2; ++x) {
        // For bin 1 the loop starts at column −1, which this guard skips.
        if (x >= 0) {
          analysis.Spectre[x] = 50;
        }
      }
    }
    // The lines are appended only after Lines({}) has reset the count to 0, so they take indices
    // 1, 2 and so on.
    for (const auto& [bin, position] : row.lines) {
      analysis.Spectre[bin] = 100;
      ++analysis.NbRaies;
      analysis.Raies[analysis.NbRaies] = bin;
      analysis.PosRaies[analysis.NbRaies] = position;
    }
    AfficheResultats(views, analysis);
    EXPECT_EQ(LabelFreq, row.caption);
    for (int x = 0; x < 657; ++x) {
      const bool red = std::find(row.redColumns.begin(), row.redColumns.end(), x) != row.redColumns.end();
      const auto [height, colour] = Bar(x);
      if (red) {
        EXPECT_EQ(colour, kRedPixel) << x;
      } else if (height > 0) {
        EXPECT_EQ(colour, kWhitePixel) << x;
      }
    }
  }
}

// The column of every long and short tick along row 0 of the ruler.
std::vector<int> TicksOnTopRow(const QImage& note) {
  std::vector<int> ticks;
  for (int x = 0; x < note.width(); ++x) {
    // Both long and short ticks start on row 0, so one white pixel there marks each tick.
    if ((note.pixel(x, 0) & 0xFFFFFF) == kWhitePixel) {
      ticks.push_back(x);
    }
  }
  return ticks;
}

struct RulerCase {
  std::int32_t cents;
  std::vector<int> ticks;
  std::vector<int> longTicks;
  const char* precise;
  const char* lower;
  const char* upper;
};

// The readouts follow 440 × 2^((cents − 12900) / 1200), for example 12950 gives 452.89. The lower
// and upper bounds lie about one cent either side, for example 439.75 and 440.25. Ticks are spaced
// 100 pixels apart, and 50 cents shifts them by 50 pixels.
TEST_F(DisplayTest, TheRulerSlidesUnderTheCentreLineAndTheReadoutsFollow) {
  const RulerCase cases[] = {
      {12900, {8, 108, 208, 308, 408, 508, 608}, {108, 308, 508, 608}, "F= 440.00", "F> 439.75", "F< 440.25"},
      {12950, {58, 158, 258, 358, 458, 558}, {58, 258, 458, 558}, "F= 452.89", "F> 452.63", "F< 453.15"},
      {12000, {8, 108, 208, 308, 408, 508, 608}, {8, 208, 308, 508}, "F= 261.63", "F> 261.47", "F< 261.78"},
      {5700, {8, 108, 208, 308, 408, 508, 608}, {108, 308, 508, 608}, "F=   6.88", "F>   6.87", "F<   6.88"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.cents);
    a.Spectre.fill(0);
    a.SpectreMax = 100;
    a.Spectre[56] = 100;
    a.SignalExploitable = true;
    a.NbRaies = 1;
    a.Raies[1] = 56;
    a.PosRaies[1] = 56.32;
    a.CentsPrecis = row.cents;
    AfficheResultats(views, a);
    const std::vector<int> ticks = TicksOnTopRow(NotePicture());
    EXPECT_EQ(ticks, row.ticks);
    // Long ticks reach row yL - 1 = 89 - 37 - 10 - 1 = 41, short ones yS - 1 = 20.
    for (int x : ticks) {
      const bool isLong = std::find(row.longTicks.begin(), row.longTicks.end(), x) != row.longTicks.end();
      EXPECT_EQ(Note(x, 20), kWhitePixel) << x;
      EXPECT_EQ(Note(x, 21), isLong ? kWhitePixel : kBlackPixel) << x;
      EXPECT_EQ(Note(x, 41), isLong ? kWhitePixel : kBlackPixel) << x;
      // Row 42 lies just below every tick, so only the red centre line at column 308 shows there.
      EXPECT_EQ(Note(x, 42), x == 308 ? kRedPixel : kBlackPixel) << x;
    }
    // When no tick lands on column 308, the centre line shows red on row 0 as well.
    if (std::find(ticks.begin(), ticks.end(), 308) == ticks.end()) {
      EXPECT_EQ(Note(308, 0), kRedPixel);
    }
    EXPECT_EQ(Note(308, 88), kRedPixel);
    EXPECT_EQ(AfFreqPrecise, row.precise);
    EXPECT_EQ(AfFreqInf, row.lower);
    EXPECT_EQ(AfFreqSup, row.upper);
  }
}

TEST_F(DisplayTest, AnUnusableBlockAfterAUsableOneLeavesTheRulerAndReadouts) {
  // Lines returns the fixture's a, so the cents are set on the same results passed on the next
  // line.
  Lines({{56, 56.32}}).CentsPrecis = 12900;
  AfficheResultats(views, a);
  const QImage ruler = NotePicture().copy();
  a.SignalExploitable = false;
  a.CentsPrecis = 5700;
  AfficheResultats(views, a);
  // The unusable block, even with different cents, must leave the ruler picture and all three
  // readouts exactly as the usable block drew them. Only the caption changes.
  EXPECT_EQ(NotePicture(), ruler);
  EXPECT_EQ(AfFreqPrecise, "F= 440.00");
  EXPECT_EQ(AfFreqInf, "F> 439.75");
  EXPECT_EQ(AfFreqSup, "F< 440.25");
  EXPECT_EQ(LabelFreq, "Unsable signal");
}

}  // namespace
}  // namespace tonvelle::test
