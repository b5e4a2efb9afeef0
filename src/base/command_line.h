// Walking a command line of options ("--name", "--name=value" or "--name value")
// and operands, for the programs' own parsers; "--" ends the options, so that
// every argument after it is an operand, whatever it looks like.
#pragma once

#include "base/message_name.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tonvelle {

// A command line that cannot be used; what() says which option and why.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The names as a message lists them: "a, b or c".
std::string Alternatives(std::span<const std::string_view> names);

class CommandLine {
public:
  explicit CommandLine(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  // Moves to the next argument; false after the last.
  bool Next();
  // An option, as opposed to an operand ("-" alone, and anything after "--", is an operand).
  bool IsOption() const;
  // The option's name, "=value" left out; for an operand, the operand itself.
  const std::string& Name() const { return name_; }
  // The option's value, after "=" or else the next argument. Throws UsageError.
  std::string Value();
  // The option's value, which may not be empty; `what` names it in the
  // message ("--device: no source name given"). Throws UsageError.
  std::string NonEmptyValue(const std::string& what);
  // The option's value as a whole number of 1 or more. Throws UsageError.
  long long CountValue();
  // The option's value as one of `names` (written in lower case) in any letter
  // case: the index of that name. Throws UsageError, which calls the value a
  // `what` and lists `listed` ("--lang: unknown language 'de' (fr or en)").
  std::size_t ChoiceValue(std::span<const std::string_view> names, const std::string& what, const std::string& listed);
  std::size_t ChoiceValue(std::span<const std::string_view> names, const std::string& what) {
    return ChoiceValue(names, what, Alternatives(names));
  }
  // The option's value as `read` reads it, which gives nothing (an empty
  // std::optional) for a text it refuses; `expected` says what it takes
  // ("--a4: not a frequency from 400 to 480 Hz with at most two decimals
  // '481'"). Throws UsageError.
  template <typename Read>
  auto ReadValue(Read read, const std::string& expected) {
    const std::string value = Value();
    const auto result = read(value);
    if (!result) {
      throw UsageError(name_ + ": not " + expected + " " + MessageQuoted(value));
    }
    return *result;
  }
  // Throws UsageError if the option was given a value with "=".
  void NoValue() const;
  // The error for an option the program does not have: its name, and where the
  // ones it has are listed.
  UsageError UnknownOption() const;

private:
  std::vector<std::string> arguments_;
  std::size_t next_ = 0;
  std::string name_;
  std::string value_;
  bool hasValue_ = false;
  bool optionsEnded_ = false;
};

}  // namespace tonvelle
