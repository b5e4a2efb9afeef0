// A4's calibration as text: what the command lines take and the settings file
// keeps reads back as the same frequency, and nothing outside A4's range or
// finer than a hundredth is taken.
#include "analysis/calibration_text.h"
#include "analysis/cents_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonvelle::test {
namespace {

TEST(CalibrationText, EveryHundredthOfTheRangeReadsBackExactlyFromItsShortestText) {
  for (long hundredths = std::lround(kLowestA4 * 100); hundredths <= std::lround(kHighestA4 * 100); ++hundredths) {
    const double hertz = hundredths / 100.0;
    const std::string text = CalibrationText(hertz);
    ASSERT_EQ(CalibrationOf(text), hertz) << text;
    ASSERT_TRUE(text.find('.') == std::string::npos || text.back() != '0') << "a decimal that is a zero: " << text;
  }
  EXPECT_EQ(CalibrationText(442), "442");
  EXPECT_EQ(CalibrationText(441.5), "441.5");
  EXPECT_EQ(CalibrationText(439.75), "439.75");
  EXPECT_EQ(CalibrationText(440.1), "440.1");
  EXPECT_EQ(CalibrationText(440.05), "440.05");
}

TEST(CalibrationText, OnlyAFrequencyOfTheRangeWithAtMostTwoDecimalsIsTaken) {
  for (const char* refused : {"399.99", "480.01", "481", "440.125", "4.5e2", "", ".5", "440.", "+440", " 440", "440 ",
                              "0440", "440,5", "-440", "inf", "nan", "0x1b8"}) {
    EXPECT_EQ(CalibrationOf(refused), std::nullopt) << "'" << refused << "'";
  }
  EXPECT_EQ(CalibrationOf("400"), kLowestA4);
  EXPECT_EQ(CalibrationOf("480.00"), kHighestA4);
  EXPECT_EQ(CalibrationOf("440.0"), 440.0);
  EXPECT_EQ(CalibrationForm(), "a frequency from 400 to 480 Hz with at most two decimals");
}

}  // namespace
}  // namespace tonvelle::test
