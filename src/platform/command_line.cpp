// Splitting options from their values.
#include "platform/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tonvelle {

bool CommandLine::Next() {
  // Only the first "--" ends the options; a later "--" is an ordinary argument.
  if (!optionsEnded_ && next_ < arguments_.size() && arguments_[next_] == "--") {
    optionsEnded_ = true;
    ++next_;
  }
  if (next_ >= arguments_.size()) {
    return false;
  }
  const std::string& argument = arguments_[next_++];
  const std::size_t equals = argument.find('=');
  // Only an argument starting with "--" is split, at its first '='; for example "--a4=442" gives
  // the name "--a4" and the value "442", while "-x=1" and anything after "--" are kept whole.
  hasValue_ = !optionsEnded_ && argument.rfind("--", 0) == 0 && equals != std::string::npos;
  name_ = hasValue_ ? argument.substr(0, equals) : argument;
  value_ = hasValue_ ? argument.substr(equals + 1) : std::string();
  return true;
}

// A lone "-" is not an option.
bool CommandLine::IsOption() const { return !optionsEnded_ && name_.size() > 1 && name_[0] == '-'; }

std::string CommandLine::Value() {
  if (hasValue_) {
    return value_;
  }
  if (next_ >= arguments_.size()) {
    throw UsageError(name_ + ": missing value");
  }
  // Otherwise the value is the next argument, even one that starts with '-'.
  return arguments_[next_++];
}

long long CommandLine::CountValue() {
  const std::string value = Value();
  std::size_t end = 0;
  long long count = 0;
  try {
    count = std::stoll(value, &end);
  } catch (const std::exception&) {
    // An out-of-range or non-numeric value ends up here with end 0, so it gets the usage error
    // below.
    end = 0;
  }
  // For example, "12x" stops at end 2, short of size 3, and is refused; "0" is refused as below 1.
  if (end == 0 || end != value.size() || count < 1) {
    throw UsageError(name_ + ": not a whole number of 1 or more '" + value + "'");
  }
  return count;
}

double CommandLine::CalibrationValue() {
  const std::string value = Value();
  const std::size_t point = value.find('.');
  const std::string whole = value.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : value.substr(point + 1);
  const auto digits = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  };
  // For example, "442.5" passes, while "442.", "4420" and "1e3" are refused before any parsing.
  const bool wellFormed = !whole.empty() && whole.size() <= 3 && digits(whole) && digits(decimals) &&
                          (point == std::string::npos || (!decimals.empty() && decimals.size() <= 2));
  double hertz = 0;
  if (wellFormed) {
    std::from_chars(value.data(), value.data() + value.size(), hertz);  // whatever the locale's decimal point
  }
  // The range is checked after parsing: "399.99" is well formed but still refused.
  if (!wellFormed || hertz < 400 || hertz > 480) {
    throw UsageError(name_ + ": not a frequency from 400 to 480 Hz with at most two decimals '" + value + "'");
  }
  return hertz;
}

void CommandLine::NoValue() const {
  if (hasValue_) {
    throw UsageError(name_ + ": takes no value");
  }
}

}  // namespace tonvelle
