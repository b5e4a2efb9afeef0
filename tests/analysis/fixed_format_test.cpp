// Fixed-point texts: rounding half away from zero and right alignment.
#include "analysis/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonvelle {
namespace {

struct FormatCase {
  long double value;
  int decimals, width;
  const char* text;
};

TEST(FormatFixed, RoundsHalfAwayFromZeroAndAligns) {
  const FormatCase table[] = {
      {440.0L, 2, 7, " 440.00"},
      {6.875L, 2, 7, "   6.88"},      // an exact tie, which printf would give as 6.87
      {0.125L, 2, 0, "0.13"},
      {-0.125L, 2, 0, "-0.13"},
      {2.5L, 0, 0, "3"},
      {439.6L, 1, 6, " 439.6"},
      {99.95L, 1, 6, "  99.9"},       // just below the tie in binary: no double rounding
      {99.96L, 1, 6, " 100.0"},
      {999.999L, 2, 7, "1000.00"},
      {4025.123L, 2, 7, "4025.12"},
      {123456.7L, 1, 6, "123456.7"},  // too long for the field: nothing is cut
      {0.0L, 3, 0, "0.000"},
      {1.0005L, 3, 0, "1.001"},       // just above the tie in binary
      {HUGE_VALL, 2, 7, "    inf"},   // the readout of a pitch off the scale
      {-HUGE_VALL, 2, 0, "-inf"},
      {std::nanl(""), 1, 6, "   nan"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(FormatFixed(row.value, row.decimals, row.width), row.text) << static_cast<double>(row.value);
  }
}

}  // namespace
}  // namespace tonvelle
