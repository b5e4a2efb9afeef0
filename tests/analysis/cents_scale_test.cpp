// The cents scale both ways and the note an index names.
#include "analysis/cents_scale.h"

#include <gtest/gtest.h>

namespace tonvelle {
namespace {

TEST(CentsScale, Landmarks) {
  EXPECT_EQ(ReadoutFrequency(12900), 440.0L);
  EXPECT_EQ(ProbeFrequency(12900), 440.0);
  EXPECT_NEAR(static_cast<double>(ReadoutFrequency(12000)), 261.6256, 1e-4);
  EXPECT_EQ(ReadoutFrequency(5700), 6.875L);
  EXPECT_DOUBLE_EQ(CentsOfFrequency(440), 12900);
  EXPECT_NEAR(CentsOfFrequency(2000), 15521.31, 0.01);
}

TEST(CentsScale, RoundTripsOverTheWholeRange) {
  for (std::int32_t c = 4711; c <= 16731; ++c) {
    ASSERT_NEAR(CentsOfFrequency(ProbeFrequency(c)), c, 1e-9) << c;
  }
}

struct NoteCase {
  std::int32_t cents;
  int semitone, offset, octave;
};

TEST(CentsScale, NoteOffsetAndOctave) {
  const NoteCase table[] = {
      {12900, 9, 0, 4}, {12000, 0, 0, 4}, {12950, 9, 50, 4}, {15521, 11, 21, 6},
      {11999, 11, 99, 3}, {4711, 11, 11, -3}, {16731, 11, 31, 7},
  };
  for (const auto& row : table) {
    EXPECT_EQ(SemitoneOf(row.cents), row.semitone) << row.cents;
    EXPECT_EQ(CentsOffsetOf(row.cents), row.offset) << row.cents;
    EXPECT_EQ(OctaveOf(row.cents), row.octave) << row.cents;
  }
}

}  // namespace
}  // namespace tonvelle
