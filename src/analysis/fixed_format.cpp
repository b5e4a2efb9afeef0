// Fixed-point formatting with rounding half away from zero, which printf does not
// offer: printf rounds an exact tie such as 6.875 to the even neighbour.
#include "analysis/fixed_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonvelle {

namespace {

// Enough digits for the exact decimal expansion of any long double from 2^-17 up;
// below that, the digits that decide the rounding are zeros anyway.
constexpr int kExactDigits = 100;

// Adds one unit in the last place of a decimal text such as "-12.99".
void IncrementLastDigit(std::string& text) {
  for (auto digit = text.rbegin(); digit != text.rend(); ++digit) {
    if (*digit == '.') {
      continue;
    }
    if (*digit == '-') {
      text.insert(text.begin() + 1, '1');
      return;
    }
    if (*digit != '9') {
      ++*digit;
      return;
    }
    *digit = '0';
  }
  text.insert(text.begin(), '1');
}

}  // namespace

std::string FormatFixed(long double value, int decimals, int width) {
  if (!std::isfinite(value)) {
    std::string text = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    text.insert(0, static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ');
    return text;
  }
  // glibc prints the exact digits of the binary value; cutting them after
  // `decimals` digits and rounding up the magnitude when the next digit is 5 or
  // more rounds half away from zero, with no double rounding.
  const int length = std::snprintf(nullptr, 0, "%.*Lf", kExactDigits, value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*Lf", kExactDigits, value);

  const std::size_t point = text.find('.');
  const bool roundUp = text[point + static_cast<std::size_t>(decimals) + 1] >= '5';
  text.resize(decimals > 0 ? point + static_cast<std::size_t>(decimals) + 1 : point);
  if (roundUp) {
    IncrementLastDigit(text);
  }
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace tonvelle
