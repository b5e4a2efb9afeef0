// The hand-over and the capture loop against a scripted sound input.
#include "acquisition/hand_over.h"
#include "acquisition/thread_ecoute.h"
#include "platform/capture_device.h"
#include "scripted_device.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

bool Filled(const SampleBlock& block, std::uint8_t value) {
  return std::all_of(block.begin(), block.end(), [&](std::uint8_t sample) { return sample == value; });
}

// The analysis side, run on a thread of its own: one request, then the block it got.
std::future<SampleBlock> Request(SampleHandOver& handOver) {
  auto block = std::async(std::launch::async, [&] {
    handOver.AttendreEchantillons();
    return handOver.Echantillons;
  });
  // Wait until the request stands, or the request has already been answered.
  for (int i = 0; i < 5000 && !handOver.RequestPending() && block.wait_for(0s) != std::future_status::ready; ++i) {
    std::this_thread::sleep_for(1ms);
  }
  return block;
}

// No window in these tests: nothing is ever synchronised.
class NoMainThread : public MainThread {
protected:
  void Wake() override {}
};

class CaptureTest : public ::testing::Test {
protected:
  void SetUp() override {
    ecoute.Start();
    // The device is open and both buffers are queued before the test plays it.
    ASSERT_TRUE(device.WaitRequeued(1, 0));
  }
  void TearDown() override {
    ecoute.Terminate();
    ecoute.WaitFor();
    EXPECT_EQ(device.Faults(), std::vector<std::string>{});
  }

  NoMainThread mainThread;
  SampleHandOver handOver{10s};
  ScriptedDevice device;
  Ecoute ecoute{mainThread, handOver, device, 300ms};
};

TEST_F(CaptureTest, ReturnsInTurnAreHandedOverOneRequestEach) {
  for (int pass = 0; pass < 6; ++pass) {
    auto block = Request(handOver);
    device.Return({pass % 2}, static_cast<std::uint8_t>(pass + 1));
    EXPECT_TRUE(Filled(block.get(), static_cast<std::uint8_t>(pass + 1))) << pass;
    ASSERT_TRUE(device.WaitRequeued(pass % 2, pass / 2 + 1));
  }
}

TEST_F(CaptureTest, TwoReturnsBeforeOneWakeUpAreHandledInOrder) {
  auto first = Request(handOver);
  device.Return({0, 1}, 7);
  EXPECT_TRUE(Filled(first.get(), 7));
  ASSERT_TRUE(device.WaitRequeued(0, 1));
  // Header 1 came back in the same wake-up; the loop takes it at its next pass.
  auto second = Request(handOver);
  EXPECT_TRUE(Filled(second.get(), 8));
  ASSERT_TRUE(device.WaitRequeued(1, 1));
  auto third = Request(handOver);
  device.Return({0}, 9);
  EXPECT_TRUE(Filled(third.get(), 9));
}

TEST_F(CaptureTest, AWakeUpWithoutAReturnTouchesNoHeldBuffer) {
  auto block = Request(handOver);
  for (int i = 0; i < 5; ++i) {
    device.SignalWithoutReturn();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(handOver.RequestPending());
  device.Return({0}, 3);
  EXPECT_TRUE(Filled(block.get(), 3));
  // Still in step: header 1 is next.
  auto next = Request(handOver);
  device.Return({1}, 4);
  EXPECT_TRUE(Filled(next.get(), 4));
}

TEST_F(CaptureTest, ATimeOutWhileTheDeviceHoldsBothBuffersHandsOverZerosNeverTheBuffers) {
  handOver.Echantillons.fill(0x55);
  auto block = Request(handOver);
  EXPECT_TRUE(Filled(block.get(), 0));
  EXPECT_EQ(device.Calls(), (std::vector<std::string>{"Open", "Queue 0", "Queue 1", "Start"}));
}

TEST_F(CaptureTest, StoppingHasTheDeviceGiveBothBuffersBackBeforeClosing) {
  auto block = Request(handOver);
  device.Return({0}, 1);
  block.get();
  ASSERT_TRUE(device.WaitRequeued(0, 1));
  ecoute.Terminate();
  ecoute.WaitFor();
  const auto calls = device.Calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"Reset", "Release 0", "Release 1", "Close"}));
}

TEST(CaptureWithoutDevice, AnAbsentDeviceAnswersEveryRequestWithZerosAfterEachTimeOut) {
  NoMainThread mainThread;
  SampleHandOver handOver{10s};
  CaptureDevice absent(nullptr);
  Ecoute ecoute(mainThread, handOver, absent, 100ms);
  ecoute.Start();
  for (int i = 0; i < 3; ++i) {
    handOver.Echantillons.fill(0x55);
    const auto started = std::chrono::steady_clock::now();
    auto block = Request(handOver);
    EXPECT_TRUE(Filled(block.get(), 0));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
  }
  ecoute.Terminate();
  ecoute.WaitFor();
}

class HandOverTest : public ::testing::Test {
protected:
  static std::array<std::uint8_t, 1024> Buffer(std::uint8_t value) {
    std::array<std::uint8_t, 1024> buffer;
    buffer.fill(value);
    return buffer;
  }
  SampleHandOver handOver{200ms};
};

TEST_F(HandOverTest, StartsAsZerosAndIgnoresBuffersNobodyAskedFor) {
  EXPECT_TRUE(Filled(handOver.Echantillons, 0));
  for (std::uint8_t value = 1; value <= 10; ++value) {
    handOver.FournirEchantillons(Buffer(value).data());
  }
  EXPECT_TRUE(Filled(handOver.Echantillons, 0));
  EXPECT_FALSE(handOver.RequestPending());
  // No signal was left behind: a request waits its full time and keeps the block.
  const auto started = std::chrono::steady_clock::now();
  handOver.AttendreEchantillons();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
  EXPECT_TRUE(Filled(handOver.Echantillons, 0));
}

TEST_F(HandOverTest, ARequestGetsTheFirstBufferAfterItAndNoBacklog) {
  auto block = Request(handOver);
  handOver.FournirEchantillons(Buffer(1).data());
  handOver.FournirEchantillons(Buffer(2).data());
  EXPECT_TRUE(Filled(block.get(), 1));
  const auto started = std::chrono::steady_clock::now();
  handOver.AttendreEchantillons();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
  EXPECT_TRUE(Filled(handOver.Echantillons, 1));
}

TEST_F(HandOverTest, ALateAnswerNeverRewritesTheBlockBeingReadAndServesTheNextRequestAtOnce) {
  handOver.AttendreEchantillons();  // runs out: the request stands
  EXPECT_TRUE(handOver.RequestPending());
  // A second request while the first stands changes nothing...
  handOver.AttendreEchantillons();
  EXPECT_TRUE(handOver.RequestPending());
  // ...and one answer ends it. The cycle is reading the old block meanwhile.
  handOver.FournirEchantillons(Buffer(5).data());
  EXPECT_FALSE(handOver.RequestPending());
  EXPECT_TRUE(Filled(handOver.Echantillons, 0));
  handOver.FournirEchantillons(Buffer(6).data());

  // Served by the late answer: a request that waited instead would run out
  // and leave the old block.
  handOver.AttendreEchantillons();
  EXPECT_TRUE(Filled(handOver.Echantillons, 5));
  // Its signal went with it: the next request waits for its own block.
  auto block = Request(handOver);
  handOver.FournirEchantillons(Buffer(8).data());
  EXPECT_TRUE(Filled(block.get(), 8));
}

// Whether the block of a cycle is sound a device captured: a buffer handed
// over is, a silent input's block is not, nor the old block a wait that ran out
// leaves; a late answer brings its own word with it.
TEST_F(HandOverTest, TellsWhetherTheBlockOfACycleWasCaptured) {
  EXPECT_FALSE(handOver.BlockWasCaptured());
  auto block = Request(handOver);
  handOver.FournirEchantillons(Buffer(1).data());
  block.get();
  EXPECT_TRUE(handOver.BlockWasCaptured());
  block = Request(handOver);
  handOver.FournirEchantillons(Buffer(0).data(), false);
  block.get();
  EXPECT_FALSE(handOver.BlockWasCaptured());
  handOver.AttendreEchantillons();  // runs out
  EXPECT_FALSE(handOver.BlockWasCaptured());
  handOver.FournirEchantillons(Buffer(3).data());  // the late answer
  handOver.AttendreEchantillons();
  EXPECT_TRUE(Filled(handOver.Echantillons, 3));
  EXPECT_TRUE(handOver.BlockWasCaptured());
}

}  // namespace
}  // namespace tonvelle::test
