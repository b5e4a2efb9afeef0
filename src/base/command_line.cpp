// Splitting options from their values.
#include "base/command_line.h"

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

// Joins the names with ", " and puts " or " before the last: {"fr", "en", "de"} gives "fr, en or
// de", one name gives itself and none gives an empty text.
std::string Alternatives(std::span<const std::string_view> names) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
  }
  return listed;
}

// Only the first "--" is skipped, so a later "--" comes back as an operand; only an argument
// starting with "--" is split at its first "=", so "-x=1" keeps its whole text as its name.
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

// Without "=", the next argument is taken as the value whatever it looks like: "--device --help"
// gives the value "--help".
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

// The too-large check comes first, so an all-digit text beyond long long's range gets its own
// message rather than the general one. AllDigits rejects signs, spaces and trailing characters,
// and "0" fails the count check.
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

// Only the value is lower-cased before the comparison, so `names` must already be lower case; the
// message quotes the value as given.
std::size_t CommandLine::ChoiceValue(std::span<const std::string_view> names, const std::string& what,
                                     const std::string& listed) {
  const std::string value = Value();
  std::string lowercase = value;
  std::transform(lowercase.begin(), lowercase.end(), lowercase.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto named = std::find(names.begin(), names.end(), lowercase);
  if (named == names.end()) {
    throw UsageError(name_ + ": unknown " + what + " " + MessageQuoted(value) + " (" + listed + ")");
  }
  return static_cast<std::size_t>(named - names.begin());
}

void CommandLine::NoValue() const {
  if (hasValue_) {
    throw UsageError(name_ + ": takes no value");
  }
}

UsageError CommandLine::UnknownOption() const { return UsageError("unknown option " + MessageQuoted(name_) + " (try --help)"); }

}  // namespace tonvelle
