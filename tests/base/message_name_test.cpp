// Names in messages: as they are, or in the shell's $'…' quoting when they
// hold a control character, which the shell reads back as the same bytes.
#include "base/message_name.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

namespace tonvelle::test {
namespace {

struct NameCase {
  const char* what;
  std::string name;
  std::string shown;  // by MessageName
};

TEST(MessageName, OrdinaryNamesStayAsTheyAreAndControlsAreEscapedOnOneLine) {
  const NameCase cases[] = {
      {"plain", "practice/a.wav", "practice/a.wav"},
      {"blanks, quotes and a backslash", "my take's \"best\" \\ 2.wav", "my take's \"best\" \\ 2.wav"},
      {"accented UTF-8", "caf\xC3\xA9.wav", "caf\xC3\xA9.wav"},
      {"a byte that is not UTF-8", "caf\xE9.wav", "caf\xE9.wav"},
      {"a line feed", "take\n2.wav", "$'take\\n2.wav'"},
      {"the named controls", "\a\b\t\n\v\f\r", "$'\\a\\b\\t\\n\\v\\f\\r'"},
      {"escape, another C0 and DEL, in octal", "a\x1B[31m\x01\x7F", "$'a\\033[31m\\001\\177'"},
      {"a C1 control in UTF-8", "a\xC2\x85" "b", "$'a\\302\\205b'"},
      {"a quote and a backslash beside a control", "it's\\\n", "$'it\\'s\\\\\\n'"},
      {"digits after an octal escape", "\x01" "7", "$'\\0017'"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MessageName(c.name), c.shown);
    EXPECT_EQ(c.shown.find('\n'), std::string::npos);
    // What is escaped pastes back into a shell as the name itself.
    if (c.shown != c.name) {
      EXPECT_EQ(RunProgram("bash", {"-c", "printf %s " + c.shown}).out, c.name);
    }
  }
}

TEST(MessageName, QuotedTextsKeepTheirQuotesUnlessTheyAreEscaped) {
  EXPECT_EQ(MessageQuoted("kaiser"), "'kaiser'");
  EXPECT_EQ(MessageQuoted(""), "''");
  EXPECT_EQ(MessageQuoted("x\ny"), "$'x\\ny'");
}

}  // namespace
}  // namespace tonvelle::test
