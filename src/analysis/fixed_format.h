// Numbers as the tuner shows them: fixed point, "." as decimal point, the last
// digit rounded half away from zero, right-aligned with leading blanks.
#pragma once

#include <string>

namespace tonvelle {

// `value` with `decimals` digits after the point, padded with leading blanks to
// `width` characters; a longer number keeps all its characters. Infinities and
// not-a-number, which no reading of the tuner gives, are written "inf", "-inf", "nan".
std::string FormatFixed(long double value, int decimals, int width);

}  // namespace tonvelle
