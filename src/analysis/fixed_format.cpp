// Fixed-point formatting with rounding half away from zero, which printf does
// not offer (it rounds an exact tie such as 6.875 to the even neighbour), done
// exactly on the binary value in integers: a long double is m × 2^e with a
// 64-bit m, so m × 10^decimals is an integer of at most 128 bits, and dividing
// it by 2^-e while keeping the remainder tells the rounding with no error.
#include "analysis/fixed_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace tonvelle {

namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC's and clang's, wide enough for m × 10^decimals

constexpr int kMantissaBits = 64;  // of x86's long double, all of them stored
static_assert(std::numeric_limits<long double>::digits == kMantissaBits,
              "the exact rounding takes a long double's mantissa as a 64-bit integer");
constexpr int kMostDecimals = 18;  // 10^18 × 2^64 still fits in 128 bits

std::string Padded(std::string text, int width) {
  text.insert(0, static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ');
  return text;
}

std::string Digits(std::uint64_t number) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

std::string FormatFixed(long double value, int decimals, int width) {
  if (!std::isfinite(value)) {
    return Padded(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf", width);
  }
  decimals = std::clamp(decimals, 0, kMostDecimals);
  const std::string sign = std::signbit(value) ? "-" : "";
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1), or 0
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
  const int shift = kMantissaBits - exponent;  // |value| = mantissa / 2^shift
  if (shift <= 0) {
    // A whole number of 2^64 or more, which no reading of the tuner is: printf
    // gives its digits exactly, and there is nothing to round.
    const int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*Lf", decimals, value);
    return Padded(text, width);
  }

  Wide unit = 1;  // 10^decimals
  for (int d = 0; d < decimals; ++d) {
    unit *= 10;
  }
  const Wide scaled = Wide{mantissa} * unit;  // |value| × 10^decimals × 2^shift
  Wide rounded = 0;                           // |value| × 10^decimals, rounded half away from zero
  if (shift < 128) {
    const Wide remainder = scaled & ((Wide{1} << shift) - 1);
    rounded = (scaled >> shift) + (remainder >= Wide{1} << (shift - 1) ? 1 : 0);
  }
  // Below 2^-64 the value, times at most 10^18, stays far below one half.

  std::string text = sign + Digits(static_cast<std::uint64_t>(rounded / unit));
  if (decimals > 0) {
    const std::string fractionDigits = Digits(static_cast<std::uint64_t>(rounded % unit));
    text += '.' + std::string(static_cast<std::size_t>(decimals) - fractionDigits.size(), '0') + fractionDigits;
  }
  return Padded(text, width);
}

}  // namespace tonvelle
