// A block's peak level in dBFS, and the level below which it is too quiet.
#include "analysis/peak_level.h"
#include "blocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonvelle::test {
namespace {

TEST(PeakLevel, SilenceFullScaleAndTheQuietThreshold) {
  EXPECT_TRUE(std::isinf(PeakLevel(ConstantBlock(128))));
  EXPECT_EQ(PeakLevel(RepeatedBlock({128, 0})), 0.0);               // the lowest byte is full scale
  EXPECT_NEAR(PeakLevel(RepeatedBlock({128, 255})), -0.068, 0.001);  // the highest is a step below
  EXPECT_NEAR(PeakLevel(RepeatedBlock({128, 132})), -30.1, 0.05);   // 4 steps: just below -30 dBFS
  EXPECT_GT(PeakLevel(RepeatedBlock({128, 133})), kQuietLevel);
}

}  // namespace
}  // namespace tonvelle::test
