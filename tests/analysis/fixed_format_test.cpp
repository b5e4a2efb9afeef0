// Fixed-point texts: rounding half away from zero and right alignment.
#include "analysis/fixed_format.h"

#include "analysis/cents_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// The same rounding through printf's exact digits: glibc prints the whole
// decimal expansion of the binary value, and cutting it after `decimals` digits,
// rounding the magnitude up when the next digit is 5 or more, rounds half away
// from zero with no double rounding. Slow, and plainly right.
std::string ByExactDigits(long double value, int decimals, int width) {
  const int length = std::snprintf(nullptr, 0, "%.*Lf", 100, value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*Lf", 100, value);
  const std::size_t point = text.find('.');
  const bool roundUp = text[point + static_cast<std::size_t>(decimals) + 1] >= '5';
  text.resize(decimals > 0 ? point + static_cast<std::size_t>(decimals) + 1 : point);
  for (auto digit = text.rbegin(); roundUp; ++digit) {
    if (digit == text.rend() || *digit == '-') {
      text.insert(digit == text.rend() ? 0 : 1, "1");
      break;
    }
    if (*digit != '.') {
      *digit = *digit == '9' ? '0' : static_cast<char>(*digit + 1);
      if (*digit != '0') {
        break;
      }
    }
  }
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') + text;
}

// Every kind of value the programs print, and the ties and near-ties around
// them: the readouts over the whole cents range at several calibrations, the
// line frequencies at every 1/64 of a bin, the levels of every peak, values of
// every magnitude with each count of decimals, and exact halves.
TEST(FormatFixed, GivesTheTextOfTheExactDigitsOnADenseTableOfValues) {
  std::vector<std::pair<long double, int>> values;
  for (const double a4 : {400.0, 415.3, 440.0, 442.0, 466.16, 480.0}) {
    for (std::int64_t cents = 0; cents <= 20000; cents += 7) {
      values.push_back({ReadoutFrequency(cents, a4), 2});
    }
  }
  for (int step = 0; step <= 512 * 64; ++step) {
    values.push_back({LineFrequency(step / 64.0), 1});
  }
  for (int peak = 1; peak <= 128; ++peak) {
    values.push_back({20 * std::log10(peak / 128.0), 1});
  }
  std::mt19937_64 generator(7);
  std::uniform_real_distribution<long double> unit(0, 1);
  for (int k = 0; k < 20000; ++k) {
    const long double magnitude = std::ldexp(unit(generator), static_cast<int>(generator() % 90) - 30);
    values.push_back({k % 2 == 0 ? magnitude : -magnitude, static_cast<int>(generator() % 6)});
  }
  for (int whole = 0; whole < 1000; whole += 37) {
    for (int eighths = 0; eighths < 8; ++eighths) {
      const long double tie = whole + eighths / 8.0L;
      for (int decimals = 0; decimals <= 3; ++decimals) {
        for (const long double near : {tie, std::nextafter(tie, 0.0L), std::nextafter(tie, 2000.0L)}) {
          values.push_back({near, decimals});
          values.push_back({-near, decimals});
        }
      }
    }
  }
  for (const auto& [value, decimals] : values) {
    ASSERT_EQ(FormatFixed(value, decimals, 7), ByExactDigits(value, decimals, 7))
        << std::setprecision(25) << static_cast<double>(value) << " with " << decimals << " decimals";
  }
}

}  // namespace
}  // namespace tonvelle
