// Splitting options from their values.
#include "platform/command_line.h"

namespace tonvelle {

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

long long CommandLine::CountValue() {
  const std::string value = Value();
  std::size_t end = 0;
  long long count = 0;
  try {
    count = std::stoll(value, &end);
  } catch (const std::exception&) {
    end = 0;
  }
  if (end == 0 || end != value.size() || count < 1) {
    throw UsageError(name_ + ": not a whole number of 1 or more '" + value + "'");
  }
  return count;
}

void CommandLine::NoValue() const {
  if (hasValue_) {
    throw UsageError(name_ + ": takes no value");
  }
}

}  // namespace tonvelle
