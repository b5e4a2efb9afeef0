// The smoothing of a live reading: the median of the last usable blocks' pitches.
#include "analysis/pitch_smoothing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tonvelle::test {
namespace {

TEST(PitchSmoothing, ShowsTheMedianOfTheLastUsableBlocksAndOneBlockAsItIs) {
  PitchSmoothing each(1);
  for (const std::int32_t cents : {12900, 12930, 12898}) {
    EXPECT_EQ(each.Next(cents), cents);
  }
  PitchSmoothing three(3);
  std::vector<std::int32_t> shown;
  for (const std::int32_t cents : {12900, 12930, 12898, 12901, 12870}) {
    shown.push_back(three.Next(cents));
  }
  // A jump of 30 cents, and one of -31, never shown: the median holds.
  EXPECT_EQ(shown, (std::vector<std::int32_t>{12900, 12900, 12900, 12901, 12898}));
  EXPECT_EQ(PitchSmoothing(0).Blocks(), 1);
  EXPECT_EQ(PitchSmoothing(1000).Blocks(), kLongestSmoothing);
}

// After a restart, the median is of the blocks since, from wherever the ring
// stood: the first reading is the block's own.
TEST(PitchSmoothing, AfterARestartShowsTheMedianOfTheBlocksSinceAlone) {
  for (const int before : {1, 2, 3, 4}) {
    SCOPED_TRACE(before);
    PitchSmoothing three(3);
    for (int b = 0; b < before; ++b) {
      three.Next(10000);
    }
    three.Restart();
    std::vector<std::int32_t> shown;
    for (const std::int32_t cents : {10500, 10530, 10498, 10501}) {
      shown.push_back(three.Next(cents));
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{10500, 10500, 10500, 10501}));
  }
}

}  // namespace
}  // namespace tonvelle::test
