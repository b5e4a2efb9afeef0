// The capture device over a recording replayed at real-time pace, and the
// absent device.
#include "platform/capture_device.h"
#include "platform/replay_source.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  std::array<WaveHeader, 2> headers;
  Buffers() {
    for (int i = 0; i < 2; ++i) {
      headers[i].lpData = data.data() + 1024 * i;
      headers[i].dwBufferLength = 1024;
    }
  }
};

TEST(CaptureDevice, ReplaysARecordingAtRealTimePaceInOrderAndLooping) {
  TemporaryDirectory directory;
  const std::string path = directory.File("blocks.wav");
  WriteBlocksFile(path, {10, 20, 30});
  CaptureDevice device(std::make_unique<ReplaySource>(path));
  AutoResetEvent returned;
  Buffers buffers;
  ASSERT_TRUE(device.Open(WaveFormat{}, returned));
  for (WaveHeader& header : buffers.headers) {
    ASSERT_TRUE(device.PrepareHeader(header));
    ASSERT_TRUE(device.AddBuffer(header));
    EXPECT_FALSE(device.UnprepareHeader(header)) << "a queued header cannot be released";
  }
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(device.Start());

  std::vector<std::uint8_t> seen;
  for (int pass = 0; pass < 5; ++pass) {
    WaveHeader& header = buffers.headers[pass % 2];
    while ((header.dwFlags & WHDR_DONE) == 0) {
      ASSERT_TRUE(returned.WaitForSingleObject(2s));
    }
    EXPECT_EQ(header.dwBytesRecorded, 1024u);
    EXPECT_TRUE(std::all_of(header.lpData, header.lpData + 1024, [&](std::uint8_t s) { return s == header.lpData[0]; }));
    seen.push_back(header.lpData[0]);
    ASSERT_TRUE(device.UnprepareHeader(header));
    ASSERT_TRUE(device.PrepareHeader(header));
    ASSERT_TRUE(device.AddBuffer(header));
  }
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{10, 20, 30, 10, 20}));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 5 * 128ms - 20ms);

  ASSERT_TRUE(device.Reset());
  for (WaveHeader& header : buffers.headers) {
    EXPECT_EQ(header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE) << "Reset gives every buffer back";
  }
  EXPECT_TRUE(device.Close());
}

TEST(CaptureDevice, DropsTheSoundWhileNoBufferIsQueued) {
  TemporaryDirectory directory;
  const std::string path = directory.File("blocks.wav");
  WriteBlocksFile(path, {10, 20, 30, 40, 50, 60});
  CaptureDevice device(std::make_unique<ReplaySource>(path));
  AutoResetEvent returned;
  Buffers buffers;
  ASSERT_TRUE(device.Open(WaveFormat{}, returned));
  ASSERT_TRUE(device.Start());
  std::this_thread::sleep_for(300ms);  // blocks 10 and 20 at least go by unheard
  ASSERT_TRUE(device.PrepareHeader(buffers.headers[0]));
  ASSERT_TRUE(device.AddBuffer(buffers.headers[0]));
  ASSERT_TRUE(returned.WaitForSingleObject(2s));
  EXPECT_GE(buffers.headers[0].lpData[0], 30);
  device.Close();
}

TEST(CaptureDevice, AnAbsentDeviceOrAnotherFormatCannotBeOpened) {
  AutoResetEvent returned;
  CaptureDevice absent(nullptr);
  EXPECT_FALSE(absent.Open(WaveFormat{}, returned));
  Buffers buffers;
  EXPECT_FALSE(absent.PrepareHeader(buffers.headers[0]));
  EXPECT_FALSE(absent.AddBuffer(buffers.headers[0]));
  EXPECT_FALSE(absent.Start());

  TemporaryDirectory directory;
  CaptureDevice replay(std::make_unique<ReplaySource>(directory.File("any.wav")));
  WaveFormat stereo;
  stereo.nChannels = 2;
  EXPECT_FALSE(replay.Open(stereo, returned));
}

}  // namespace
}  // namespace tonvelle::test
