// Walking a command line of options ("--name", "--name=value" or "--name value")
// and operands, for the programs' own parsers; "--" ends the options, so that
// every argument after it is an operand, whatever it looks like.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tonvelle {

// A command line that cannot be used; what() says which option and why.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// `text` as the frequency of A4 in hertz, 400 to 480 with at most two decimals
// (442, 441.5, 439.75); nothing if it is not one.
std::optional<double> CalibrationOf(const std::string& text);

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
  // The option's value as a language, fr or en in any letter case; true for
  // English. Throws UsageError.
  bool EnglishValue();
  // The option's value as the frequency of A4 in hertz, 400 to 480 with at most
  // two decimals (442, 441.5, 439.75). Throws UsageError.
  double CalibrationValue();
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
