// The vocabularies' names tables: each name reads back as its own value, and
// nothing else reads as a value.
#include "analysis/pitch_mode.h"
#include "analysis/vocabulary.h"
#include "analysis/window_functions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tonvelle::test {
namespace {

template <typename Value, std::size_t N>
void ExpectNamesReadBack(const Vocabulary<Value, N>& vocabulary) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = static_cast<Value>(i);
    const std::string_view name = vocabulary.NameOf(value);
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << "two values named " << name;
    EXPECT_EQ(vocabulary.Named(name), value) << name;
    // Exactly as written: another letter case, a blank or a prefix is no name.
    std::string upper(name);
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    EXPECT_EQ(vocabulary.Named(upper), std::nullopt) << upper;
    EXPECT_EQ(vocabulary.Named(std::string(name) + " "), std::nullopt) << name;
    EXPECT_EQ(vocabulary.Named(name.substr(0, name.size() - 1)), std::nullopt) << name;
  }
  EXPECT_EQ(vocabulary.Named(""), std::nullopt);
}

TEST(Vocabulary, EveryNameReadsBackAsItsValueAndNoOtherTextDoes) {
  ExpectNamesReadBack(kWindowFunctions);
  ExpectNamesReadBack(kPitchModes);
}

TEST(Vocabulary, TheWindowFunctionsAndPitchModesKeepTheirNamesAndOrder) {
  // The names are what the command lines, the settings and the results have
  // always written, and their order is the index the settings keep.
  EXPECT_EQ(kWindowFunctions.Names(),
            (std::array<std::string_view, 5>{"none", "bartlett", "hanning", "hamming", "blackman"}));
  EXPECT_EQ(kWindowFunctions.NameOf(kDefaultWindowFunction), "hanning");
  EXPECT_EQ(kWindowFunctions.NameOf(kBlackmanWindow), "blackman");
  EXPECT_EQ(kPitchModes.NameOf(PitchMode::Lowest), "lowest");
  EXPECT_EQ(kPitchModes.NameOf(PitchMode::Harmonic), "harmonic");
}

}  // namespace
}  // namespace tonvelle::test
