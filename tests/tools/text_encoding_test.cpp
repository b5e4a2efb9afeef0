// The UTF-8 check and the JSON strings of any bytes.
#include "tools/text_encoding.h"

#include <gtest/gtest.h>

namespace tonvelle {
namespace {

// One case: a label that is printed on failure, the raw input bytes, the expected IsUtf8 result
// and the exact JsonString output including its surrounding quotes.
struct Sample {
  const char* what;
  std::string bytes;
  bool utf8;
  std::string json;
};

TEST(TextEncoding, WellFormedUtf8PassesAndEveryIllFormedByteBecomesAReplacement) {
  const Sample samples[] = {
      {"ASCII", "a.wav", true, "\"a.wav\""},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", true, "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\""},
      {"the highest code point", "\xF4\x8F\xBF\xBF", true, "\"\xF4\x8F\xBF\xBF\""},
      {"overlong NUL", "a\xC0\x80" "b", false, "\"a\\ufffd\\ufffdb\""},
      {"overlong with C1", "\xC1\xBF", false, "\"\\ufffd\\ufffd\""},
      {"overlong three bytes", "\xE0\x80\xAF", false, "\"\\ufffd\\ufffd\\ufffd\""},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false, "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"a surrogate", "\xED\xA0\x80", false, "\"\\ufffd\\ufffd\\ufffd\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"lead bytes F5 to FF", "\xF5\xF7\xFF", false, "\"\\ufffd\\ufffd\\ufffd\""},
      {"a stray continuation byte", "\x80", false, "\"\\ufffd\""},
      {"cut short", "x\xE2\x82", false, "\"x\\ufffd\\ufffd\""},
      {"Latin-1", "caf\xE9.wav", false, "\"caf\\ufffd.wav\""},
      {"quotes, backslashes and controls", "a\"b\\c\nd\x01", true, "\"a\\\"b\\\\c\\u000ad\\u0001\""},
  };
  for (const Sample& sample : samples) {
    // Streaming the label makes each failing expectation name its sample, since all cases share
    // one test.
    EXPECT_EQ(IsUtf8(sample.bytes), sample.utf8) << sample.what;
    EXPECT_EQ(JsonString(sample.bytes), sample.json) << sample.what;
  }
}

TEST(TextEncoding, HexBytesKeepEveryByte) {
  // The explicit length 5 keeps the embedded NUL; each byte maps to two lowercase hex digits, so
  // 0x00 gives "00".
  EXPECT_EQ(HexBytes(std::string("a\xC0\x80\x00\xFF", 5)), "61c08000ff");
  EXPECT_EQ(HexBytes(""), "");
}

}  // namespace
}  // namespace tonvelle
