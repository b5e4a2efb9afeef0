// The capture loop: its outages told in one line each, its pauses between
// attempts, and recordings that open but cannot be replayed.
#include "acquisition/sound_capture.h"
#include "sound/replay_source.h"
#include "scripted_source.h"
#include "support/sound_files.h"
#include "told_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sndfile.h>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

class CaptureTest : public ::testing::Test {
protected:
  // A capture of `source` that is running, trying again after `retry`.
  SoundCapture& Running(std::unique_ptr<SoundSource> source, std::chrono::milliseconds retry = 20ms) {
    capture = std::make_unique<SoundCapture>(handOver, retry, told.Report());
    capture->Switch(std::move(source));
    capture->Start();
    return *capture;
  }
  // Waits for the next block captured.
  SampleBlock NextBlock() {
    SampleBlock block{};
    const std::stop_source neverStopped;
    EXPECT_TRUE(handOver.AttendreEchantillons(block, 1h, neverStopped.get_token()));
    return block;
  }

  SampleHandOver handOver;
  Told told;
  std::unique_ptr<SoundCapture> capture;
};

TEST_F(CaptureTest, AServerThatCannotBeReachedIsToldOnceThenItsReturn) {
  auto owned = std::make_unique<ScriptedSource>();
  ScriptedSource& source = *owned;
  source.RefuseConnections("no server");
  Running(std::move(owned));
  ASSERT_TRUE(source.WaitForConnects(4, 1h));  // some retries, no new line
  source.AcceptConnections();
  NextBlock();
  EXPECT_EQ(told.Lines(2), (std::vector<std::string>{
                               "sound input 'scripted': cannot be opened (no server); trying again every 20 ms",
                               "sound input 'scripted': back"}));
}

// A source named with a control character (a replayed file's name) is named
// in the shell's $'…' quoting, so that its line stays one line.
TEST_F(CaptureTest, ASourceWhoseNameHoldsANewlineIsToldInOneLine) {
  auto owned = std::make_unique<ScriptedSource>("take\n2.wav");
  owned->RefuseConnections("no server");
  Running(std::move(owned));
  EXPECT_EQ(told.Lines(1), std::vector<std::string>{
                               "sound input $'take\\n2.wav': cannot be opened (no server); trying again every 20 ms"});
}

// A loss is told once; its end once sound is captured again, not on a mere
// reconnection that fails in turn.
TEST_F(CaptureTest, ALossIsToldOnceAndItsEndOnlyOnceSoundIsCapturedAgain) {
  auto owned = std::make_unique<ScriptedSource>();
  ScriptedSource& source = *owned;
  Running(std::move(owned));
  NextBlock();
  source.FailCaptures(3, "gone");
  ASSERT_TRUE(source.WaitForConnects(3, 1h));
  NextBlock();
  NextBlock();
  EXPECT_EQ(told.Lines(2), (std::vector<std::string>{"sound input 'scripted': lost (gone); trying again every 20 ms",
                                                     "sound input 'scripted': back"}));
}

// A source that fails right after connecting is tried again only after the
// pause, never in a busy loop, and the pause ends at once on a stop.
TEST_F(CaptureTest, ASourceThatFailsRightAfterConnectingWaitsThePauseBeforeTheNextAttempt) {
  auto owned = std::make_unique<ScriptedSource>();
  ScriptedSource& source = *owned;
  source.FailCaptures(1000, "broken");
  SoundCapture& running = Running(std::move(owned), 2s);
  EXPECT_EQ(told.Lines(1), std::vector<std::string>{
                               "sound input 'scripted': cannot be opened (broken); trying again every 2 s"});
  EXPECT_FALSE(source.WaitForConnects(2, 300ms));
  running.Stop();
  EXPECT_FALSE(source.Connected());
}

// Replayed recordings that open but give no sound: each is told once, where
// it used to be tried thousands of times a second.
TEST_F(CaptureTest, ARecordingThatOpensButCannotBeReplayedIsToldOnceAndNotSpunOn) {
  TemporaryDirectory directory;
  const std::string flac = directory.File("broken.flac");
  WriteToneFile(flac, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 2.0, 440});
  ScrambleAfter(flac, 300);

  // A rate so high that no sample at all is left at 8000 Hz.
  const std::string wav = directory.File("fast.wav");
  WriteToneFile(wav, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.1, 440});
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(wav));
  std::ifstream(wav, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
  for (int i = 0; i < 4; ++i) {
    bytes[24 + i] = i < 3 ? 0xFF : 0x7F;  // 2147483647 Hz, little-endian
  }
  WriteBytes(wav, bytes);

  // A single sample, which used to be started over some 800 times a second,
  // and a header with a few samples, as a file truncated while it is replayed.
  const std::string single = directory.File("single.wav");
  WriteToneFile(single, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0 / 8000, 440});
  const std::string cut = directory.File("cut.wav");
  WriteToneFile(cut, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, 440});
  std::filesystem::resize_file(cut, 100);

  for (const std::string& path : {flac, wav, single, cut}) {
    Told once;
    SoundCapture replay(handOver, 20ms, once.Report());
    replay.Switch(std::make_unique<ReplaySource>(path));
    replay.Start();
    // Some ten retries' time: a single line all the same.
    const auto lines = once.Lines(2, 200ms);
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_NE(lines[0].find("trying again every 20 ms"), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace tonvelle::test
