// The capture device over a recording replayed at real-time pace, and the
// absent device.
#include "platform/capture_device.h"
#include "platform/replay_source.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <sndfile.h>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// A WAV of 8-bit samples at 8000 Hz, one block of each value. Written as 16-bit
// values that libsndfile narrows exactly, so that the bytes come back as they are.
void WriteBlocksFile(const std::string& path, const std::vector<std::uint8_t>& blockValues) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  for (std::uint8_t value : blockValues) {
    std::vector<short> block(1024, static_cast<short>((value - 128) * 256));
    sf_writef_short(file, block.data(), 1024);
  }
  sf_close(file);
}

struct Buffers {
  std::array<std::uint8_t, 2048> data{};
  std::array<CaptureBuffer, 2> headers;
  Buffers() {
    for (int i = 0; i < 2; ++i) {
      headers[i].data = data.data() + 1024 * i;
      headers[i].capacity = 1024;
    }
  }
};

// Reset stops the device only until the next Start: each run replays the
// recording from its start, with no line on standard error.
TEST(CaptureDevice, ReplaysARecordingAtRealTimePaceInOrderAndLoopingAndStartsAgainAfterAReset) {
  TemporaryDirectory directory;
  const std::string path = directory.File("blocks.wav");
  WriteBlocksFile(path, {10, 20, 30});
  CaptureDevice device(std::make_unique<ReplaySource>(path));
  AutoResetEvent returned;
  Buffers buffers;
  ASSERT_TRUE(device.Open(InputFormat{}, returned));
  ::testing::internal::CaptureStderr();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    for (CaptureBuffer& header : buffers.headers) {
      ASSERT_TRUE(device.Prepare(header));
      ASSERT_TRUE(device.Queue(header));
      EXPECT_FALSE(device.Release(header)) << "a queued header cannot be released";
    }
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(device.Start());

    std::vector<std::uint8_t> seen;
    for (int pass = 0; pass < 5; ++pass) {
      CaptureBuffer& header = buffers.headers[pass % 2];
      while ((header.state & kReturned) == 0) {
        ASSERT_TRUE(returned.Wait(2s));
      }
      EXPECT_EQ(header.filled, 1024u);
      EXPECT_TRUE(std::all_of(header.data, header.data + 1024, [&](std::uint8_t s) { return s == header.data[0]; }));
      seen.push_back(header.data[0]);
      ASSERT_TRUE(device.Release(header));
      ASSERT_TRUE(device.Prepare(header));
      ASSERT_TRUE(device.Queue(header));
    }
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{10, 20, 30, 10, 20}));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 5 * 128ms - 20ms);

    ASSERT_TRUE(device.Reset());
    for (CaptureBuffer& header : buffers.headers) {
      EXPECT_EQ(header.state & (kReturned | kQueued), kReturned) << "Reset gives every buffer back";
      ASSERT_TRUE(device.Release(header));
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(device.Close());
}

TEST(CaptureDevice, DropsTheSoundWhileNoBufferIsQueued) {
  TemporaryDirectory directory;
  const std::string path = directory.File("blocks.wav");
  WriteBlocksFile(path, {10, 20, 30, 40, 50, 60});
  CaptureDevice device(std::make_unique<ReplaySource>(path));
  AutoResetEvent returned;
  Buffers buffers;
  ASSERT_TRUE(device.Open(InputFormat{}, returned));
  ASSERT_TRUE(device.Start());
  std::this_thread::sleep_for(300ms);  // blocks 10 and 20 at least go by unheard
  ASSERT_TRUE(device.Prepare(buffers.headers[0]));
  ASSERT_TRUE(device.Queue(buffers.headers[0]));
  ASSERT_TRUE(returned.Wait(2s));
  EXPECT_GE(buffers.headers[0].data[0], 30);
  device.Close();
}

TEST(CaptureDevice, AnAbsentDeviceOrAnotherFormatCannotBeOpened) {
  AutoResetEvent returned;
  CaptureDevice absent(nullptr);
  EXPECT_FALSE(absent.Open(InputFormat{}, returned));
  Buffers buffers;
  EXPECT_FALSE(absent.Prepare(buffers.headers[0]));
  EXPECT_FALSE(absent.Queue(buffers.headers[0]));
  EXPECT_FALSE(absent.Start());

  TemporaryDirectory directory;
  CaptureDevice replay(std::make_unique<ReplaySource>(directory.File("any.wav")));
  InputFormat stereo;
  stereo.channels = 2;
  EXPECT_FALSE(replay.Open(stereo, returned));
}

// A source told by the test what to do: whether it connects, and how many
// captures fail before the sound flows.
class FakeSource : public SoundSource {
public:
  bool Connect(std::string&) override {
    ++connects;
    return true;
  }
  bool Capture(std::uint8_t* samples, std::size_t count, std::string& reason) override {
    std::this_thread::sleep_for(10ms);
    if (captures++ < goodCaptures || captures > goodCaptures + badCaptures) {
      std::fill_n(samples, count, std::uint8_t{128});
      return true;
    }
    reason = "broken";
    return false;
  }
  void Disconnect() override {}
  std::string Name() const override { return "fake"; }

  int goodCaptures = 0;  // before the failures start
  int badCaptures = 1 << 30;
  std::atomic<int> connects{0};
  std::atomic<int> captures{0};
};

// Runs a started device for `duration`, with its standard error caught.
std::vector<std::string> MessagesOver(CaptureDevice& device, std::chrono::milliseconds duration) {
  AutoResetEvent returned;
  Buffers buffers;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(device.Open(InputFormat{}, returned));
  for (CaptureBuffer& header : buffers.headers) {
    device.Prepare(header);
    device.Queue(header);
  }
  device.Start();
  std::this_thread::sleep_for(duration);
  device.Close();
  std::vector<std::string> lines;
  std::istringstream text(::testing::internal::GetCapturedStderr());
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(CaptureDevice, ASourceThatFailsRightAfterConnectingIsTriedAgainOnlyAfterThePause) {
  auto source = std::make_unique<FakeSource>();
  FakeSource& fake = *source;
  CaptureDevice device(std::move(source));
  const auto messages = MessagesOver(device, 500ms);
  EXPECT_EQ(fake.connects, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::string(program_invocation_short_name) +
                             ": sound input 'fake': cannot be opened (broken); trying again every 2 s");
}

TEST(CaptureDevice, AnOutageIsToldOnceAndItsEndOnlyOnceSoundIsCapturedAgain) {
  const std::string prefix = std::string(program_invocation_short_name) + ": sound input 'fake': ";
  const std::string lost = prefix + "lost (broken); trying again every 2 s";
  for (const auto& [badCaptures, told] : {std::pair{1, std::vector<std::string>{lost, prefix + "back"}},
                                          std::pair{2, std::vector<std::string>{lost}}}) {
    auto source = std::make_unique<FakeSource>();
    FakeSource& fake = *source;
    fake.goodCaptures = 3;
    fake.badCaptures = badCaptures;
    CaptureDevice device(std::move(source));
    // Long enough for one retry: it connects, and captures or fails again.
    EXPECT_EQ(MessagesOver(device, 2500ms), told) << badCaptures;
    EXPECT_EQ(fake.connects, 2) << badCaptures;
  }
}

// Replayed recordings that open but give no sound: each is tried once in the
// time, with one line, where it used to be tried thousands of times a second.
TEST(CaptureDevice, ARecordingThatOpensButCannotBeReplayedIsToldOnceAndNotSpunOn) {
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
    CaptureDevice device(std::make_unique<ReplaySource>(path));
    const auto messages = MessagesOver(device, 1000ms);
    ASSERT_EQ(messages.size(), 1u) << path;
    EXPECT_NE(messages[0].find("trying again every 2 s"), std::string::npos) << messages[0];
  }
}

}  // namespace
}  // namespace tonvelle::test
