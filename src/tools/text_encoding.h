// Text for the results' formats whatever bytes it holds: file names on Linux
// are bytes, not necessarily UTF-8, and JSON must be UTF-8 all through.
#pragma once

#include <string>
#include <string_view>

namespace tonvelle {

// Whether `text` is well-formed UTF-8: no stray continuation byte, no overlong
// form (C0, C1, E0 80–9F, F0 80–8F), no surrogate (ED A0–BF), nothing above
// U+10FFFF (F4 90–BF, F5–FF), no sequence cut short.
bool IsUtf8(std::string_view text);

// `text` as a JSON string, quotes included: quotes, backslashes and control
// characters escaped, and each byte that is not part of a well-formed UTF-8
// character written as U+FFFD.
std::string JsonString(std::string_view text);

// The bytes of `text` in lowercase hexadecimal, two digits each.
std::string HexBytes(std::string_view text);

}  // namespace tonvelle
