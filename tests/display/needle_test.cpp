// The needle view: its reading in both languages for a table of pitches, the
// states without a pitch, and its needle in the picture.
#include "display/needle_reading.h"
#include "display/needle_view.h"

#include <gtest/gtest.h>

#include <QImage>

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
    const NeedleReading french = NextReading({}, Usable(c.cents, c.a4), Filled(128), Language::French);
    EXPECT_EQ(french.state, NeedleReading::State::Current);
    EXPECT_EQ(french.note, c.french);
    EXPECT_EQ(french.cents, c.deviation);
    EXPECT_EQ(french.frequency, c.frequency);
    EXPECT_EQ(french.calibration, c.calibration);
    const NeedleReading english = NextReading({}, Usable(c.cents, c.a4), Filled(128), Language::English);
    EXPECT_EQ(english.note, c.english);
    EXPECT_EQ(english.calibration, std::string("A4") + (c.calibration + 3));
  }
}

TEST(NeedleReading, WithoutAPitchSaysWhyAndOnceTheSoundStopsHoldsTheLastReading) {
  const PitchResults unusable;
  NeedleReading reading = NextReading({}, unusable, Filled(130), Language::French);
  EXPECT_EQ(reading.state, NeedleReading::State::NoPitch);
  EXPECT_EQ(reading.status, "Signal non exploitable (trop faible)");
  reading = NextReading({}, unusable, Filled(200), Language::English);
  EXPECT_EQ(reading.status, "Unusable signal");

  reading = NextReading(reading, Usable(12908), Filled(200), Language::English);
  reading = NextReading(reading, unusable, Filled(128), Language::English);
  EXPECT_EQ(reading.state, NeedleReading::State::Held);
  EXPECT_EQ(reading.note, "A4");
  EXPECT_EQ(reading.cents, "+8 c");
  EXPECT_EQ(reading.status, "last note");
  reading = NextReading(reading, Usable(12900), Filled(200), Language::English);
  EXPECT_EQ(reading.state, NeedleReading::State::Current);
  EXPECT_EQ(reading.status, "");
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
      french = NextReading(french, step.results, Filled(step.level), Language::French);
      english = NextReading(english, step.results, Filled(step.level), Language::English);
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
    const NeedleReading reading = NextReading({}, Usable(cents), Filled(200), Language::French);
    DrawNeedleView(box, reading, background);
    const int x = centre + reading.deviation * 6;
    EXPECT_EQ(picture.pixel(x, needleRow), colour);
    EXPECT_EQ(picture.pixel(x + 2, needleRow), background);
    EXPECT_EQ(picture.pixel(centre + 52 * 6, 320), background);  // right of the scale
  }
  NeedleReading held = NextReading({}, Usable(12910), Filled(200), Language::French);
  held = NextReading(held, PitchResults{}, Filled(128), Language::French);
  DrawNeedleView(box, held, background);
  EXPECT_EQ(picture.pixel(centre + 60, needleRow), qRgb(255, 255, 255));

  const NeedleReading none = NextReading({}, PitchResults{}, Filled(128), Language::French);
  DrawNeedleView(box, none, background);
  for (int x = centre - 300; x <= centre + 300; x += 6) {
    ASSERT_EQ(picture.pixel(x, needleRow), background) << "no needle without a pitch";
  }
}

}  // namespace
}  // namespace tonvelle::test
