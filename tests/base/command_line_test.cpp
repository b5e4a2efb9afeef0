// The command-line walker as a program's parser meets it: options and their
// values in each of the three spellings, operands, "--", the options a program
// does not have, and the values it cannot take.
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvelle::test {
namespace {

// Walks `arguments` as a program whose "--value" and "-v" take a value and
// whose "--flag" and "-f" take none: one line for each thing met, the
// walker's own error for an option the program does not have.
std::vector<std::string> Walk(std::vector<std::string> arguments) {
  CommandLine line(std::move(arguments));
  std::vector<std::string> met;
  while (line.Next()) {
    const std::string& name = line.Name();
    if (!line.IsOption()) {
      met.push_back("operand '" + name + "'");
    } else if (name == "--value" || name == "-v") {
      met.push_back(name + " '" + line.Value() + "'");
    } else if (name == "--flag" || name == "-f") {
      line.NoValue();
      met.push_back(name);
    } else {
      met.push_back(line.UnknownOption().what());
    }
  }
  return met;
}

struct WalkCase {
  std::vector<std::string> arguments;
  std::vector<std::string> met;
};

TEST(CommandLine, TellsOptionsTheirValuesAndOperandsApart) {
  const WalkCase cases[] = {
      {{}, {}},
      {{"--value=a", "b"}, {"--value 'a'", "operand 'b'"}},
      {{"--value", "a", "b"}, {"--value 'a'", "operand 'b'"}},
      {{"-v", "a", "-f", "b"}, {"-v 'a'", "-f", "operand 'b'"}},
      {{"--value="}, {"--value ''"}},
      {{"--value", ""}, {"--value ''"}},
      {{"--value=a=b"}, {"--value 'a=b'"}},
      // The next argument is the value, whatever it looks like, as getopt takes it.
      {{"--value", "--flag"}, {"--value '--flag'"}},
      {{"--value", "--", "--flag"}, {"--value '--'", "--flag"}},
      {{"--flag", "a", "--flag"}, {"--flag", "operand 'a'", "--flag"}},
      {{"-", ""}, {"operand '-'", "operand ''"}},
      // Only a long option has a value after "=".
      {{"-v=a", "b"}, {"unknown option '-v=a' (try --help)", "operand 'b'"}},
      // The options a program does not have are told by their names alone, on one line.
      {{"--nope=3", "-x", "--nope", "3"},
       {"unknown option '--nope' (try --help)", "unknown option '-x' (try --help)",
        "unknown option '--nope' (try --help)", "operand '3'"}},
      {{"--no\npe=\n"}, {"unknown option $'--no\\npe' (try --help)"}},
  };
  for (const WalkCase& walk : cases) {
    SCOPED_TRACE(testing::PrintToString(walk.arguments));
    EXPECT_EQ(Walk(walk.arguments), walk.met);
  }
}

TEST(CommandLine, MakesEveryArgumentAfterTheEndOfOptionsAnOperand) {
  const WalkCase cases[] = {
      {{"--"}, {}},
      {{"--", "--flag", "-f", "--value=a", "--", "-"},
       {"operand '--flag'", "operand '-f'", "operand '--value=a'", "operand '--'", "operand '-'"}},
      {{"a", "--", "--flag"}, {"operand 'a'", "operand '--flag'"}},
      {{"--flag", "--", "--value"}, {"--flag", "operand '--value'"}},
      {{"--value", "a", "--", "b"}, {"--value 'a'", "operand 'b'"}},
  };
  for (const WalkCase& walk : cases) {
    SCOPED_TRACE(testing::PrintToString(walk.arguments));
    EXPECT_EQ(Walk(walk.arguments), walk.met);
  }
}

// The message of the UsageError that walking `arguments` throws, or "none".
std::string ErrorOf(const std::vector<std::string>& arguments) {
  try {
    Walk(arguments);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "none";
}

TEST(CommandLine, RefusesAMissingValueAndAValueOnAnOptionThatTakesNone) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--value"}, "--value: missing value"},
      {{"a", "-v"}, "-v: missing value"},
      {{"--flag=yes"}, "--flag: takes no value"},
      {{"--flag="}, "--flag: takes no value"},
      {{"--", "--value"}, "none"},
  };
  for (const auto& [arguments, error] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(ErrorOf(arguments), error);
  }
}

// What taking the first argument's value with `take` gives: the value as
// text, or the message of the UsageError thrown.
template <typename Take>
std::string Taken(std::vector<std::string> arguments, Take take) {
  CommandLine line(std::move(arguments));
  line.Next();
  try {
    return take(line);
  } catch (const UsageError& error) {
    return error.what();
  }
}

TEST(CommandLine, TakesANonEmptyValueOrNamesWhatIsMissing) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--device=mic"}, "mic"},
      {{"--device", "mic"}, "mic"},
      {{"--device", " "}, " "},
      {{"--device="}, "--device: no source name given"},
      {{"--device", ""}, "--device: no source name given"},
      {{"--device"}, "--device: missing value"},
  };
  for (const auto& [arguments, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(Taken(arguments, [](CommandLine& line) { return line.NonEmptyValue("source name"); }), expected);
  }
}

TEST(CommandLine, TakesACountOfOneOrMoreAndNothingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"1", "1"},
      {"8", "8"},
      {"007", "7"},
      {"9223372036854775807", "9223372036854775807"},
      {"0", "-j: not a whole number of 1 or more '0'"},
      {"00", "-j: not a whole number of 1 or more '00'"},
      {"-1", "-j: not a whole number of 1 or more '-1'"},
      {"+1", "-j: not a whole number of 1 or more '+1'"},
      {" 1", "-j: not a whole number of 1 or more ' 1'"},
      {"1 ", "-j: not a whole number of 1 or more '1 '"},
      {"1.5", "-j: not a whole number of 1 or more '1.5'"},
      {"1e3", "-j: not a whole number of 1 or more '1e3'"},
      {"0x10", "-j: not a whole number of 1 or more '0x10'"},
      {"", "-j: not a whole number of 1 or more ''"},
      {"2\n", "-j: not a whole number of 1 or more $'2\\n'"},  // one line, whatever the value holds
      {"9223372036854775808", "-j: too large a number '9223372036854775808'"},
      {"99999999999999999999999", "-j: too large a number '99999999999999999999999'"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Taken({"-j", value}, [](CommandLine& line) { return std::to_string(line.CountValue()); }), expected);
  }
}

constexpr std::array<std::string_view, 3> kColours = {"red", "green", "blue"};

TEST(CommandLine, TakesAChoiceInAnyLetterCaseAsTheIndexOfItsName) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--colour", "red"}, "0"},
      {{"--colour=GrEeN"}, "1"},
      {{"--colour", "BLUE"}, "2"},
      {{"--colour", "Mauve"}, "--colour: unknown colour 'Mauve' (red, green or blue)"},
      {{"--colour="}, "--colour: unknown colour '' (red, green or blue)"},
      {{"--colour", "re"}, "--colour: unknown colour 're' (red, green or blue)"},
      {{"--colour", "red\n"}, "--colour: unknown colour $'red\\n' (red, green or blue)"},
      {{"--colour"}, "--colour: missing value"},
  };
  for (const auto& [arguments, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(Taken(arguments, [](CommandLine& line) { return std::to_string(line.ChoiceValue(kColours, "colour")); }),
              expected);
  }
  // The caller may list the choices its own way.
  const auto listedOwnWay = [](CommandLine& line) {
    return std::to_string(line.ChoiceValue(kColours, "colour", "a primary"));
  };
  EXPECT_EQ(Taken({"--colour", "x"}, listedOwnWay), "--colour: unknown colour 'x' (a primary)");
}

TEST(CommandLine, TakesAValueTheCallersParserReadsOrSaysWhatItTakes) {
  const auto even = [](const std::string& text) { return text == "2" ? std::optional<int>(2) : std::nullopt; };
  const auto take = [&](CommandLine& line) { return std::to_string(line.ReadValue(even, "an even digit")); };
  EXPECT_EQ(Taken({"--even", "2"}, take), "2");
  EXPECT_EQ(Taken({"--even=3"}, take), "--even: not an even digit '3'");
  EXPECT_EQ(Taken({"--even", "\t"}, take), "--even: not an even digit $'\\t'");
  EXPECT_EQ(Taken({"--even"}, take), "--even: missing value");
}

TEST(CommandLine, ListsAlternativesWithCommasAndOr) {
  EXPECT_EQ(Alternatives(std::array<std::string_view, 1>{"red"}), "red");
  EXPECT_EQ(Alternatives(std::array<std::string_view, 2>{"fr", "en"}), "fr or en");
  EXPECT_EQ(Alternatives(kColours), "red, green or blue");
}

}  // namespace
}  // namespace tonvelle::test
