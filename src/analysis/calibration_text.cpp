// Reading and writing A4's calibration as text.
#include "analysis/calibration_text.h"

#include "analysis/cents_scale.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace tonvelle {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

// The text splits at its first point: the part before needs one to three digits, and the part
// after, if there is a point, one or two. So signs, blanks, a second point or a bare "442." all
// fail AllDigits.
std::optional<double> CalibrationOf(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
  const bool wellFormed = AllDigits(whole) && whole.size() <= 3 &&
                          (point == std::string::npos || (AllDigits(decimals) && decimals.size() <= 2));
  double hertz = 0;
  if (wellFormed) {
    std::from_chars(text.data(), text.data() + text.size(), hertz);  // whatever the locale's decimal point
  }
  // Both bounds are taken: "400" and "480" are read, "480.01" is not.
  if (!wellFormed || hertz < kLowestA4 || hertz > kHighestA4) {
    return std::nullopt;
  }
  return hertz;
}

std::string CalibrationText(double hertz) {
  // Worked through: 439.75 gives 43975 hundredths, so "439", then ".7" and "5". 441.05 gives
  // "441.05", keeping the zero tenth. 441.5 gives "441.5".
  const long hundredths = std::lround(hertz * 100);
  std::string text = std::to_string(hundredths / 100);
  if (hundredths % 100 != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    if (hundredths % 10 != 0) {
      text += static_cast<char>('0' + hundredths % 10);
    }
  }
  return text;
}

std::string CalibrationForm() {
  // lround keeps the bounds whole, since std::to_string of a double would write six decimals.
  return "a frequency from " + std::to_string(std::lround(kLowestA4)) + " to " + std::to_string(std::lround(kHighestA4)) +
         " Hz with at most two decimals";
}

}  // namespace tonvelle
