// Writing a text for a message, escaped only when it would break the line or
// steer the terminal.
#include "base/message_name.h"

namespace tonvelle {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether the byte at `text[i]` leads a C1 control: C2 80 to C2 9F.
bool LeadsC1(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

bool NeedsEscape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsControl(static_cast<unsigned char>(text[i])) || LeadsC1(text, i)) {
      return true;
    }
  }
  return false;
}

std::string Octal(unsigned char byte) {
  return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
          static_cast<char>('0' + (byte & 7))};
}

std::string Escaped(std::string_view text) {
  static constexpr std::string_view kNamed = "\a\b\t\n\v\f\r";
  static constexpr std::string_view kLetters = "abtnvfr";
  std::string escaped = "$'";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t named = kNamed.find(static_cast<char>(byte));
    if (byte == '\\' || byte == '\'') {
      escaped += '\\';
      escaped += static_cast<char>(byte);
    } else if (named != std::string_view::npos) {
      escaped += '\\';
      escaped += kLetters[named];
    } else if (IsControl(byte)) {
      escaped += Octal(byte);
    } else if (LeadsC1(text, i)) {
      escaped += Octal(byte) + Octal(static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      escaped += static_cast<char>(byte);
    }
  }
  return escaped + "'";
}

}  // namespace

std::string MessageName(std::string_view name) { return NeedsEscape(name) ? Escaped(name) : std::string(name); }

std::string MessageQuoted(std::string_view text) {
  if (NeedsEscape(text)) {
    return Escaped(text);
  }
  // Built front to back: a literal put before a temporary string makes GCC 12
  // warn at -O3, falsely (-Wrestrict, its bug 105651).
  std::string quoted = "'";
  quoted.append(text).append("'");
  return quoted;
}

}  // namespace tonvelle
