// The gate: which blocks it holds back, where a block becomes too quiet, and
// the texts it is written in.
#include "analysis/level_gate.h"
#include "analysis/peak_level.h"
#include "blocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonvelle::test {
namespace {

TEST(LevelGate, HoldsBackOnlyWhatIsBelowItAndWithoutOneNothing) {
  const double fourSteps = PeakLevel(RepeatedBlock({128, 132}));  // -30.1 dBFS
  const double fiveSteps = PeakLevel(RepeatedBlock({128, 133}));  // -28.2 dBFS
  EXPECT_FALSE(BelowGate(fourSteps, std::nullopt));
  EXPECT_FALSE(BelowGate(-INFINITY, std::nullopt));
  EXPECT_TRUE(BelowGate(fourSteps, -30));
  EXPECT_FALSE(BelowGate(fiveSteps, -30));
  EXPECT_FALSE(BelowGate(-30.0, -30)) << "a block at the gate passes it";
  EXPECT_TRUE(BelowGate(-INFINITY, kLowestGate));
  EXPECT_TRUE(BelowGate(-0.07, kHighestGate));
  EXPECT_FALSE(BelowGate(0.0, kHighestGate));

  // Too quiet: below the gate where one is set, below -30 dBFS otherwise.
  EXPECT_EQ(QuietLevelOf(std::nullopt), kQuietLevel);
  EXPECT_EQ(QuietLevelOf(-20), -20);
  EXPECT_EQ(QuietLevelOf(-50), -50);
}

TEST(LevelGate, IsAWholeNumberOfDbfsFromMinus60To0) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"-40", -40}, {"-60", -60}, {"0", 0},   {"-0", 0},           {"-060", -60},      {"-7", -7},
      {"-61", {}},  {"1", {}},    {"40", {}}, {"-40.5", {}},       {"+0", {}},         {"- 40", {}},
      {"-40 ", {}}, {"", {}},     {"-", {}},  {"-1000", {}},       {"quiet", {}},      {"-4O", {}},
  };
  for (const auto& [text, gate] : cases) {
    EXPECT_EQ(GateOf(text), gate) << text;
  }
  for (int gate = kLowestGate; gate <= kHighestGate; ++gate) {
    EXPECT_EQ(GateOf(std::to_string(gate)), gate) << "the text the settings file writes reads back";
  }
  EXPECT_EQ(GateForm(), "a whole number of dBFS from -60 to 0");
}

}  // namespace
}  // namespace tonvelle::test
