// A recording replayed at real-time pace: in order, looping, and cut short and
// started again from its beginning.
#include "sound/replay_source.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>


namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// A WAV of 8-bit samples at 8000 Hz, one block of each value.
void WriteBlocksFile(const std::string& path, const std::vector<std::uint8_t>& blockValues) {
  std::vector<std::uint8_t> samples;
  for (std::uint8_t value : blockValues) {
    samples.insert(samples.end(), 1024, value);
  }
  WriteSamplesFile(path, samples);
}

TEST(ReplaySource, PlaysInOrderAtRealTimePaceLoopingAndFromTheStartAfterAnInterrupt) {
  TemporaryDirectory directory;
  const std::string path = directory.File("blocks.wav");
  WriteBlocksFile(path, {10, 20, 30});
  ReplaySource replay(path);
  std::array<std::uint8_t, 1024> block{};
  SoundFailure failure;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(replay.Connect(failure)) << failure.detail;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> seen;
    for (int pass = 0; pass < 5; ++pass) {
      ASSERT_TRUE(replay.Capture(block.data(), block.size(), failure)) << failure.detail;
      EXPECT_TRUE(std::all_of(block.begin(), block.end(), [&](std::uint8_t s) { return s == block[0]; }));
      seen.push_back(block[0]);
    }
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{10, 20, 30, 10, 20}));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 5 * 128ms - 20ms);

    // An interrupt, from another thread, cuts the wait for the next block and
    // every one after it, until Resume.
    std::jthread([&] { replay.Interrupt(); }).join();
    EXPECT_FALSE(replay.Capture(block.data(), block.size(), failure));
    EXPECT_FALSE(replay.Capture(block.data(), block.size(), failure));
    EXPECT_EQ(failure.kind, SoundFailure::Kind::Interrupted);
    EXPECT_EQ(failure.detail, "interrupted");
    replay.Disconnect();
    replay.Resume();
  }
}

}  // namespace
}  // namespace tonvelle::test
