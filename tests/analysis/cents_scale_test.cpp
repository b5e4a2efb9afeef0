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
  std::int64_t cents;
  int semitone, offset, octave;
};

TEST(CentsScale, NoteOffsetAndOctave) {
  const NoteCase table[] = {
      {12900, 9, 0, 4}, {12000, 0, 0, 4}, {12950, 9, 50, 4}, {15521, 11, 21, 6},
      {11999, 11, 99, 3}, {4711, 11, 11, -3}, {16731, 11, 31, 7},
      // Below the scale's 0, which no sound reaches, it goes on downwards.
      {0, 0, 0, -6}, {-1, 11, 99, -7}, {-1200, 0, 0, -7}, {-2147483648LL, 3, 52, -1789576},
  };
  for (const auto& row : table) {
    EXPECT_EQ(SemitoneOf(row.cents), row.semitone) << row.cents;
    EXPECT_EQ(CentsOffsetOf(row.cents), row.offset) << row.cents;
    EXPECT_EQ(OctaveOf(row.cents), row.octave) << row.cents;
  }
}

struct NearestCase {
  std::int32_t cents;
  NearestNote nearest;
};

// Across note and octave boundaries, at the tie (+50 goes up, -50 is the
// lowest deviation), and at both ends of the scale.
TEST(CentsScale, TheNearestNoteItsOctaveAndTheDeviation) {
  const NearestCase table[] = {
      {12898, {9, 4, -2}},   {12900, {9, 4, 0}},    {13190, {0, 5, -10}},  {12950, {10, 4, -50}},
      {12949, {9, 4, 49}},   {12850, {9, 4, -50}},  {12849, {8, 4, 49}},   {12000, {0, 4, 0}},
      {11950, {0, 4, -50}},  {11949, {11, 3, 49}},  {13149, {11, 4, 49}},  {13150, {0, 5, -50}},
      {4711, {11, -3, 11}},  {16731, {11, 7, 31}},  {0, {0, -6, 0}},       {-51, {11, -7, 49}},
  };
  for (const auto& row : table) {
    const NearestNote nearest = NearestNoteOf(row.cents);
    EXPECT_EQ(nearest.semitone, row.nearest.semitone) << row.cents;
    EXPECT_EQ(nearest.octave, row.nearest.octave) << row.cents;
    EXPECT_EQ(nearest.deviation, row.nearest.deviation) << row.cents;
  }
}

TEST(CentsScale, ACalibratedScaleIsTheStandardOneMovedToItsA) {
  for (const double a4 : {400.0, 440.0, 442.0, 480.0}) {
    EXPECT_EQ(ReadoutFrequency(12900, a4), static_cast<long double>(a4)) << a4;
    EXPECT_DOUBLE_EQ(ProbeFrequency(12900, a4), a4);
    EXPECT_NEAR(CentsOfFrequency(a4, a4), 12900, 1e-9);
    EXPECT_NEAR(CentsOfFrequency(a4 * 2, a4), 14100, 1e-9);
  }
  // The default is the standard A to the bit.
  for (std::int32_t c = 4711; c <= 16731; c += 7) {
    ASSERT_EQ(ProbeFrequency(c), ProbeFrequency(c, 440)) << c;
    ASSERT_EQ(ReadoutFrequency(c), ReadoutFrequency(c, 440)) << c;
  }
}

}  // namespace
}  // namespace tonvelle
