// The needle view: its reading in both languages for a table of pitches, the
// states without a pitch, its needle in the picture, and its level bar.
#include "analysis/level_gate.h"
#include "display/needle_reading.h"
#include "display/needle_view.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <optional>
#include <vector>

namespace tonvelle::test {
namespace {

PitchResults Usable(std::int32_t cents, double a4 = 440) {
  PitchResults results;
  results.SignalExploitable = true;
  results.CentsPrecis = cents;
  results.A4 = a4;
  return results;
}

SampleBlock Filled(std::uint8_t value) {
  SampleBlock block;
  block.fill(value);
  return block;
}

TEST(NeedleReading, NamesTheNearestNoteWithItsOctaveTheSignedCentsTheFrequencyAndA4) {
  struct Case {
    std::int32_t cents;
    double a4;
    const char* french;
    const char* english;
    const char* deviation;
    const char* frequency;
    const char* calibration;
  };
  const Case cases[] = {
      {12900, 440, "La4", "A4", "0 c", "440.00 Hz", "La4 = 440.00 Hz"},
      {12908, 440, "La4", "A4", "+8 c", "442.04 Hz", "La4 = 440.00 Hz"},
      {12898, 442, "La4", "A4", "\u22122 c", "441.49 Hz", "La4 = 442.00 Hz"},
      {10900, 440, "Do#3", "C#3", "0 c", "138.59 Hz", "La4 = 440.00 Hz"},
      {12950, 440, "La#4", "A#4", "\u221250 c", "452.89 Hz", "La4 = 440.00 Hz"},
      {8849, 415, "Mi1", "E1", "+49 c", "39.98 Hz", "La4 = 415.00 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cents);
    const NeedleReading french = NextReading({}, Usable(c.cents, c.a4), c.cents, Filled(128), Language::French);
    EXPECT_EQ(french.state, NeedleReading::State::Current);
    EXPECT_EQ(french.note, c.french);
    EXPECT_EQ(french.cents, c.deviation);
    EXPECT_EQ(french.frequency, c.frequency);
    EXPECT_EQ(french.calibration, c.calibration);
    const NeedleReading english = NextReading({}, Usable(c.cents, c.a4), c.cents, Filled(128), Language::English);
    EXPECT_EQ(english.note, c.english);
    EXPECT_EQ(english.calibration, std::string("A4") + (c.calibration + 3));
  }
}

TEST(NeedleReading, WithoutAPitchSaysWhyAndOnceTheSoundStopsHoldsTheLastReading) {
  const PitchResults unusable;
  NeedleReading reading = NextReading({}, unusable, 0, Filled(130), Language::French);
  EXPECT_EQ(reading.state, NeedleReading::State::NoPitch);
  EXPECT_EQ(reading.status, "Signal non exploitable (trop faible)");
  reading = NextReading({}, unusable, 0, Filled(200), Language::English);
  EXPECT_EQ(reading.status, "Unusable signal");
  // Under a gate, too quiet is below the gate.
  EXPECT_EQ(NextReading({}, unusable, 0, Filled(140), Language::English, QuietLevelOf(-20)).status,
            "Unusable signal (too quiet)");  // 12 steps: -20.6 dBFS
  EXPECT_EQ(NextReading({}, unusable, 0, Filled(130), Language::English, QuietLevelOf(-40)).status,
            "Unusable signal");  // 2 steps: -36.1 dBFS

  reading = NextReading(reading, Usable(12908), 12908, Filled(200), Language::English);
  reading = NextReading(reading, unusable, 0, Filled(128), Language::English);
  EXPECT_EQ(reading.state, NeedleReading::State::Held);
  EXPECT_EQ(reading.note, "A4");
  EXPECT_EQ(reading.cents, "+8 c");
  EXPECT_EQ(reading.status, "last note");
  reading = NextReading(reading, Usable(12900), 12900, Filled(200), Language::English);
  EXPECT_EQ(reading.state, NeedleReading::State::Current);
  EXPECT_EQ(reading.status, "");
}

// Once the sound stops, the note shown is the one that was held, at the pitch
// it settled on: not the last block, which a note let go reads off its pitch.
TEST(NeedleReading, OnceTheSoundStopsHoldsTheNoteAtThePitchItSettledOn) {
  struct Block {
    std::int32_t shown;    // the block's pitch as shown
    std::int32_t settled;  // what the note has settled on with it
  };
  const std::vector<Block> note = {{12906, 12906}, {12902, 12902}, {12903, 12903}, {12903, 12903}, {12931, 12903}};
  NeedleReading reading;
  for (const Block& block : note) {
    reading = NextReading(reading, Usable(block.shown), block.settled, Filled(200), Language::English);
    EXPECT_EQ(reading.state, NeedleReading::State::Current);
    EXPECT_EQ(reading.centsPrecis, block.shown);
  }
  EXPECT_EQ(reading.cents, "+31 c");
  for (int silent = 0; silent < 3; ++silent) {
    reading = NextReading(reading, PitchResults{}, 0, Filled(128), Language::English);
    EXPECT_EQ(reading.state, NeedleReading::State::Held);
    EXPECT_EQ(reading.note, "A4");
    EXPECT_EQ(reading.cents, "+3 c");
    EXPECT_EQ(reading.frequency, "440.76 Hz");
  }
  EXPECT_EQ(InWordsOf(reading, Language::French).cents, "+3 c");
}

// A reading put in the other language's words is the reading that language
// gives after the same blocks, in every state.
TEST(NeedleReading, InTheOtherLanguageIsWhatThatLanguageReadsAfterTheSameBlocks) {
  const PitchResults unusable;
  struct Step {
    PitchResults results;
    std::uint8_t level;
  };
  const std::vector<std::vector<Step>> histories = {
      {},
      {{unusable, 129}},
      {{unusable, 200}},
      {{Usable(10900, 442), 200}},
      {{Usable(12908), 200}, {unusable, 128}},
  };
  for (std::size_t h = 0; h < histories.size(); ++h) {
    SCOPED_TRACE(h);
    NeedleReading french;
    NeedleReading english;
    for (const Step& step : histories[h]) {
      french = NextReading(french, step.results, step.results.CentsPrecis, Filled(step.level), Language::French);
      english = NextReading(english, step.results, step.results.CentsPrecis, Filled(step.level), Language::English);
    }
    EXPECT_EQ(InWordsOf(french, Language::English), english);
    EXPECT_EQ(InWordsOf(english, Language::French), french);
  }
}

// The needle stands at its cents, green within ±5 c, red beyond, white when held.
TEST(NeedleView, TheNeedleStandsAtItsCentsInTheColourOfItsState) {
  QImage picture(883, 664, QImage::Format_RGB32);
  Canvas canvas(picture, [] {});
  const DrawingBox box{&canvas, 883, 664};
  const Rgb background = qRgb(240, 240, 240);
  const int centre = 883 / 2;
  const int needleRow = 300 - 4;  // above the scale, where only the needle is drawn
  for (const auto& [cents, colour] : {std::pair{12903, qRgb(0, 160, 0)}, std::pair{12930, qRgb(255, 0, 0)},
                                      std::pair{12880, qRgb(255, 0, 0)}}) {
    SCOPED_TRACE(cents);
    const NeedleReading reading = NextReading({}, Usable(cents), cents, Filled(200), Language::French);
    DrawNeedleView(box, reading, background);
    const int x = centre + reading.deviation * 6;
    EXPECT_EQ(picture.pixel(x, needleRow), colour);
    EXPECT_EQ(picture.pixel(x + 2, needleRow), background);
    EXPECT_EQ(picture.pixel(centre + 52 * 6, 320), background);  // right of the scale
  }
  NeedleReading held = NextReading({}, Usable(12910), 12910, Filled(200), Language::French);
  held = NextReading(held, PitchResults{}, 0, Filled(128), Language::French);
  DrawNeedleView(box, held, background);
  EXPECT_EQ(picture.pixel(centre + 60, needleRow), qRgb(255, 255, 255));

  const NeedleReading none = NextReading({}, PitchResults{}, 0, Filled(128), Language::French);
  DrawNeedleView(box, none, background);
  for (int x = centre - 300; x <= centre + 300; x += 6) {
    ASSERT_EQ(picture.pixel(x, needleRow), background) << "no needle without a pitch";
  }
}

// The level bar, under the rest: 10 pixels a dB from -60 to 0 dBFS, as wide as
// the scale; filled from its left to the block's peak, green from the
// too-quiet level on and grey below it; that level marked white across it.
TEST(NeedleView, TheLevelBarShowsThePeakInDbfsWithTheTooQuietLevelMarked) {
  QImage picture(883, 664, QImage::Format_RGB32);
  Canvas canvas(picture, [] {});
  const DrawingBox box{&canvas, 883, 664};
  const Rgb background = qRgb(240, 240, 240);
  const Rgb green = qRgb(0, 160, 0);
  const Rgb grey = qRgb(128, 128, 128);
  const int left = 883 / 2 - 300;
  const int row = 516 + 8;  // across the middle of the bar
  struct Case {
    const char* what;
    std::uint8_t sample;   // every sample of the block
    std::optional<int> gate;
    int filled;            // pixels of the bar, to the peak
    int mark;              // the pixel of the too-quiet level
    Rgb colour;
  };
  const Case cases[] = {
      {"full scale", 0, {}, 600, 300, green},
      {"-6 dBFS", 64, {}, 539, 300, green},
      {"5 steps, -28.2 dBFS", 133, {}, 318, 300, green},
      {"4 steps, -30.1 dBFS: too quiet", 132, {}, 298, 300, grey},
      {"one step, -42.1 dBFS", 129, {}, 178, 300, grey},
      {"silence", 128, {}, 0, 300, grey},
      {"-6 dBFS under a gate at -20", 64, -20, 539, 400, green},
      {"5 steps under a gate at -20", 133, -20, 318, 400, grey},
      {"one step under a gate at -60", 129, -60, 178, 0, green},
      {"-6 dBFS under a gate at 0", 64, 0, 539, 600, grey},
  };
  const NeedleReading reading = NextReading({}, Usable(12908), 12908, Filled(200), Language::French);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LevelBar level = LevelBarOf(PeakLevel(Filled(c.sample)), QuietLevelOf(c.gate));
    EXPECT_EQ(level, (LevelBar{c.filled, c.mark}));
    DrawNeedleView(box, reading, background, level);
    const auto onMark = [&](int x) { return x == left + c.mark || x == left + std::max(c.mark - 1, 0); };
    for (int x = left; x <= left + 600; ++x) {
      const Rgb expected = onMark(x) ? kWhite : x < left + c.filled ? c.colour : kBlack;
      ASSERT_EQ(picture.pixel(x, row), expected) << "x = " << x - left;
    }
    EXPECT_EQ(picture.pixel(left - 1, row), background);
    EXPECT_EQ(picture.pixel(left + 601, row), background);
  }
}

// The bar is all that the level changes: the picture above it is the one
// without a bar; the bar drawn alone over another gives the whole picture of
// its level; and a held reading, greyed, keeps the last block's bar in colour.
TEST(NeedleView, TheLevelBarChangesNothingElseAndIsDrawnAloneInPlace) {
  const Rgb background = qRgb(240, 240, 240);
  const auto drawn = [&](const NeedleReading& reading, const LevelBar& level) {
    QImage picture(883, 664, QImage::Format_RGB32);
    Canvas canvas(picture, [] {});
    DrawNeedleView({&canvas, 883, 664}, reading, background, level);
    return picture;
  };
  NeedleReading held = NextReading({}, Usable(12910), 12910, Filled(200), Language::French);
  held = NextReading(held, PitchResults{}, 0, Filled(128), Language::French);
  const NeedleReading none = NextReading({}, PitchResults{}, 0, Filled(128), Language::French);
  const LevelBar loud = LevelBarOf(PeakLevel(Filled(64)));
  const LevelBar quiet = LevelBarOf(PeakLevel(Filled(131)), QuietLevelOf(-40));
  for (const NeedleReading& reading : {NextReading({}, Usable(12895), 12895, Filled(200), Language::English), held, none}) {
    SCOPED_TRACE(reading.status);
    const QImage withoutLevel = drawn(reading, {});
    const QImage withLevel = drawn(reading, loud);
    EXPECT_TRUE(withLevel.copy(0, 0, 883, 516) == withoutLevel.copy(0, 0, 883, 516));
    EXPECT_FALSE(withLevel == withoutLevel);

    QImage picture = withLevel;
    Canvas canvas(picture, [] {});
    DrawLevelBar({&canvas, 883, 664}, quiet, background);
    EXPECT_TRUE(picture == drawn(reading, quiet));
  }
  EXPECT_EQ(drawn(held, loud).pixel(883 / 2 - 300 + 10, 516 + 8), qRgb(0, 160, 0));
}

}  // namespace
}  // namespace tonvelle::test
