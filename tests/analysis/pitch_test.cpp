// The coarse and refined pitch of the lowest line, on the cents scale.
#include "analysis/cents_scale.h"
#include "blocks.h"

#include <gtest/gtest.h>

namespace tonvelle::test {
namespace {

// A tone's frequency in Hz and the refined pitch it must read as: 440 Hz is 12900, and 261.63 Hz,
// nine semitones lower, is 12000.
struct PitchCase {
  double frequency;
  std::int32_t cents;
};

TEST(CalculerCents, PureTonesFindTheirCentUnderEveryWindowAmplitudeAndPhase) {
  const PitchCase tones[] = {{440, 12900}, {261.63, 12000}};
  Analyser analyser;
  for (const auto& tone : tones) {
    for (double amplitude : {40.0, 80.0, 120.0}) {
      for (double phase : {0.0, 1.0, 2.5, 4.0}) {
        for (int w = 0; w < kWindowCount; ++w) {
          SCOPED_TRACE(testing::Message() << tone.frequency << " Hz, amplitude " << amplitude << ", phase "
                                          << phase << ", window " << w);
          const PitchResults& a = analyser.Analyse(SinesBlock({{tone.frequency, amplitude, phase}}), w);
          ASSERT_TRUE(a.SignalExploitable);
          EXPECT_EQ(a.NbRaies, 1);
          EXPECT_EQ(a.CentsPrecis, tone.cents);
          // The first line's position in bins times 8000/1024 gives Hz, so bin 56.32 is 440 Hz;
          // that coarse pitch, floored to a whole cent, must lie within 10 cents of the refined
          // one.
          const double coarse = std::floor(CentsOfFrequency(a.PosRaies[1] * 8000 / 1024));
          EXPECT_LE(std::abs(coarse - tone.cents), 10);
        }
      }
    }
  }
}

// Four samples per period make a cosine of amplitude 64 exactly on bin 256, 2000 Hz, so every
// window must give the same pitch, 15521, read as semitone 11 and 21 cents.
TEST(CalculerCents, TheCosineOnBin256IsB21Cents) {
  Analyser analyser;
  for (int w = 0; w < kWindowCount; ++w) {
    const PitchResults& a = analyser.Analyse(RepeatedBlock({192, 128, 64, 128}), w);
    ASSERT_TRUE(a.SignalExploitable) << w;
    EXPECT_NEAR(a.PosRaies[1] * 8000 / 1024, 2000, 1e-9);
    EXPECT_EQ(a.CentsPrecis, 15521) << w;
    EXPECT_EQ(SemitoneOf(a.CentsPrecis), 11);
    EXPECT_EQ(CentsOffsetOf(a.CentsPrecis), 21);
  }
}

// These are equal harmonics of 110 Hz at varied phases. The lowest line must be bin 14 (110 × 1024
// / 8000 ≈ 14.08), and the pitch must be 10500, which is 2400 cents, two octaves, below 440 Hz.
TEST(CalculerCents, ThePitchComesFromTheLowestLine) {
  Analyser analyser;
  for (double phase : {0.0, 0.7, 1.9, 3.3}) {
    const SampleBlock block =
        SinesBlock({{110, 25, phase}, {220, 25, 2 * phase}, {330, 25, 3 * phase}, {440, 25, 4 * phase + 1}});
    const PitchResults& a = analyser.Analyse(block, 2);
    ASSERT_TRUE(a.SignalExploitable) << phase;
    EXPECT_EQ(a.Raies[1], 14);
    EXPECT_EQ(a.CentsPrecis, 10500) << phase;
  }
}

// `a` refers to the analyser's own results, so after each unusable block it shows the flag false.
// The pitch and the copied probes must still be those of the 440 Hz block.
TEST(CalculerCents, AnUnusableBlockKeepsThePitchAndProbesOfTheLastUsableOne) {
  Analyser analyser;
  const PitchResults& a = analyser.Analyse(SinesBlock({{440, 100}}), 2);
  const auto probes = a.AmplitudesSondes;
  for (const SampleBlock& unusable : {ConstantBlock(128), NoiseBlock(30, 7)}) {
    analyser.Analyse(unusable, 2);
    EXPECT_FALSE(a.SignalExploitable);
    EXPECT_EQ(a.CentsPrecis, 12900);
    EXPECT_EQ(a.AmplitudesSondes, probes);
  }
}

// The refined pitch is the coarse cent plus the strongest probe's index minus kProbeReach, so a
// peak on index kProbeReach leaves the coarse cent unchanged.
TEST(CalculerCents, ThePeakProbeIsTheResult) {
  Analyser analyser;
  const PitchResults& a = analyser.Analyse(SinesBlock({{440, 100}}), 2);
  const auto strongest = std::max_element(a.AmplitudesSondes.begin(), a.AmplitudesSondes.end());
  const int coarse = static_cast<int>(std::floor(CentsOfFrequency(a.PosRaies[1] * 8000 / 1024)));
  EXPECT_EQ(a.CentsPrecis, coarse + static_cast<int>(strongest - a.AmplitudesSondes.begin()) - kProbeReach);
}

}  // namespace
}  // namespace tonvelle::test
