// The gate: which blocks it holds back, and its text.
#include "analysis/level_gate.h"

#include "analysis/peak_level.h"

#include <charconv>

namespace tonvelle {

bool BelowGate(double level, std::optional<int> gate) { return gate.has_value() && level < *gate; }

double QuietLevelOf(std::optional<int> gate) { return gate ? *gate : kQuietLevel; }

std::optional<int> GateOf(const std::string& text) {
  // Digits only after the sign: no "+", no blank, no point.
  const std::size_t digits = text.starts_with('-') ? 1 : 0;
  if (text.size() == digits || text.size() > digits + 3 || text.find_first_not_of("0123456789", digits) != std::string::npos) {
    return std::nullopt;
  }
  int level = 0;
  std::from_chars(text.data(), text.data() + text.size(), level);
  if (level < kLowestGate || level > kHighestGate) {
    return std::nullopt;
  }
  return level;
}

std::string GateForm() {
  return "a whole number of dBFS from " + std::to_string(kLowestGate) + " to " + std::to_string(kHighestGate);
}

}  // namespace tonvelle
