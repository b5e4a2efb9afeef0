// Splitting options from their values.
#include "base/command_line.h"

#include "analysis/cents_scale.h"
#include "base/message_name.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tonvelle {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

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
  if (!wellFormed || hertz < kLowestA4 || hertz > kHighestA4) {
    return std::nullopt;
  }
  return hertz;
}

bool CommandLine::Next() {
  if (!optionsEnded_ && next_ < arguments_.size() && arguments_[next_] == "--") {
    optionsEnded_ = true;
    ++next_;
  }
  if (next_ >= arguments_.size()) {
    return false;
  }
  const std::string& argument = arguments_[next_++];
  const std::size_t equals = argument.find('=');
  hasValue_ = !optionsEnded_ && argument.rfind("--", 0) == 0 && equals != std::string::npos;
  name_ = hasValue_ ? argument.substr(0, equals) : argument;
  value_ = hasValue_ ? argument.substr(equals + 1) : std::string();
  return true;
}

bool CommandLine::IsOption() const { return !optionsEnded_ && name_.size() > 1 && name_[0] == '-'; }

std::string CommandLine::Value() {
  if (hasValue_) {
    return value_;
  }
  if (next_ >= arguments_.size()) {
    throw UsageError(name_ + ": missing value");
  }
  return arguments_[next_++];
}

std::string CommandLine::NonEmptyValue(const std::string& what) {
  std::string value = Value();
  if (value.empty()) {
    throw UsageError(name_ + ": no " + what + " given");
  }
  return value;
}

long long CommandLine::CountValue() {
  const std::string value = Value();
  long long count = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
  if (AllDigits(value) && error == std::errc::result_out_of_range) {
    throw UsageError(name_ + ": too large a number " + MessageQuoted(value));
  }
  if (!AllDigits(value) || error != std::errc() || count < 1) {
    throw UsageError(name_ + ": not a whole number of 1 or more " + MessageQuoted(value));
  }
  return count;
}

bool CommandLine::EnglishValue() {
  const std::string value = Value();
  std::string language = value;
  std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
  if (language != "fr" && language != "en") {
    throw UsageError(name_ + ": unknown language " + MessageQuoted(value) + " (fr or en)");
  }
  return language == "en";
}

double CommandLine::CalibrationValue() {
  const std::string value = Value();
  const std::optional<double> hertz = CalibrationOf(value);
  if (!hertz) {
    throw UsageError(name_ + ": not a frequency from 400 to 480 Hz with at most two decimals " + MessageQuoted(value));
  }
  return *hertz;
}

void CommandLine::NoValue() const {
  if (hasValue_) {
    throw UsageError(name_ + ": takes no value");
  }
}

UsageError CommandLine::UnknownOption() const { return UsageError("unknown option " + MessageQuoted(name_) + " (try --help)"); }

}  // namespace tonvelle
