// The PulseAudio source, its list and the capture against a real, private
// server: connections that fail leave nothing open, a server that stops
// answering in the middle of a capture is told lost and tried again until it
// is back, and the source keeps the contract of Interrupt and Resume.
#include "acquisition/sound_capture.h"
#include "sound/pulse_client.h"
#include "sound/pulse_source.h"
#include "source_contract.h"
#include "support/pulse_server.h"
#include "told_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// Time enough for a running server to answer, even under a sanitizer; a
// stopped one is then found out within a second or two.
constexpr std::chrono::milliseconds kAnswer = 1s;

// The descriptors that the process holds.
long OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

class LiveSources : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.Start()) << "the private PulseAudio server did not start"; }

  // A capture of the default source, retrying every 50 ms, once its first block has come.
  SoundCapture& CaptureUntilSoundComes() {
    capture_ = std::make_unique<SoundCapture>(handOver, 50ms, told.Report());
    capture_->Switch(std::make_unique<PulseSource>("", kAnswer));
    capture_->Start();
    EXPECT_TRUE(NextBlock());
    return *capture_;
  }
  bool NextBlock() { return handOver.AttendreEchantillons(block, 1h, neverStopped.get_token()); }

  PulseServer server;
  SampleHandOver handOver;
  Told told;
  SampleBlock block{};
  const std::stop_source neverStopped;

private:
  std::unique_ptr<SoundCapture> capture_;
};

// Each failed attempt used to keep its context: a socket and a pool of shared
// memory, once a second while the preferences list the sources.
TEST_F(LiveSources, ConnectionsThatFailLeaveNoDescriptorOpen) {
  // A server that is stopped is given up on quickly here: every attempt fails.
  PulseSourceList list(100ms);
  PulseSource source("", 100ms);
  PulseSource named("tunerin", 100ms);
  const auto attemptAll = [&] {
    std::vector<PulseSourceInfo> sources;
    SoundFailure failure;
    EXPECT_FALSE(list.List(sources, failure));
    EXPECT_EQ(failure.kind, SoundFailure::Kind::NoServer) << failure.detail;
    EXPECT_FALSE(source.Connect(failure));
    EXPECT_EQ(failure.kind, SoundFailure::Kind::NoServer) << failure.detail;
    EXPECT_FALSE(named.Connect(failure));
    EXPECT_EQ(failure.kind, SoundFailure::Kind::NoServer) << failure.detail;
  };
  struct Outage {
    const char* name;
    std::function<void()> enter;
  };
  const Outage outages[] = {
      {"server stopped", [&] { server.Pause(); }},
      {"server gone", [&] {
         server.Resume();
         server.Kill();
       }},
  };
  for (const Outage& outage : outages) {
    outage.enter();
    attemptAll();  // what libpulse sets up once for the whole process
    const long before = OpenDescriptors();
    for (int attempt = 0; attempt < 10; ++attempt) {
      attemptAll();
    }
    EXPECT_EQ(OpenDescriptors(), before) << outage.name;
  }
}

// A connection made again releases the one before.
TEST_F(LiveSources, AClientConnectedAgainReleasesItsConnectionBefore) {
  PulseClient client(kAnswer);
  SoundFailure failure;
  ASSERT_TRUE(client.Connect(failure)) << failure.detail;
  const long before = OpenDescriptors();
  for (int attempt = 0; attempt < 10; ++attempt) {
    ASSERT_TRUE(client.Connect(failure)) << failure.detail;
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// The server stopped while sound flows: no more sound and no answer either.
// The capture tells the loss once the answer time is over, connects again
// after each pause, and says "back" when the server goes on.
TEST_F(LiveSources, AServerThatStopsAnsweringDuringTheCaptureIsToldLostTriedAgainAndBack) {
  SoundCapture& capture = CaptureUntilSoundComes();
  ASSERT_EQ(capture.State().kind, InputState::Kind::Listening);

  server.Pause();
  EXPECT_EQ(told.Lines(1), std::vector<std::string>{"sound input 'default': lost (the sound server does not answer); "
                                                    "trying again every 50 ms"});
  const InputState outage = capture.State();
  EXPECT_EQ(outage.kind, InputState::Kind::Outage);
  EXPECT_EQ(outage.failure.kind, SoundFailure::Kind::NoServer);

  server.Resume();
  ASSERT_TRUE(NextBlock());
  EXPECT_EQ(told.Lines(2).back(), "sound input 'default': back");
  EXPECT_EQ(capture.State().kind, InputState::Kind::Listening);
}

// A source that is suspended sends no sound, but its server answers: that is
// no outage, however long it lasts, and the sound comes again with the source.
TEST_F(LiveSources, ASuspendedSourceIsNoOutageWhileItsServerAnswers) {
  SoundCapture& capture = CaptureUntilSoundComes();

  ASSERT_TRUE(server.SuspendSource(true));
  // Three times the answer time without sound: the server is asked, and answers.
  EXPECT_EQ(told.Lines(1, 3 * kAnswer), std::vector<std::string>{});
  EXPECT_EQ(capture.State().kind, InputState::Kind::Listening);
  ASSERT_TRUE(server.SuspendSource(false));
  EXPECT_TRUE(NextBlock());
  EXPECT_EQ(told.Lines(1, 0ms), std::vector<std::string>{});
}

// An Interrupt ends the wait for sound that flows, for a suspended source's
// sound that does not come, and every wait after them until Resume.
TEST_F(LiveSources, APulseSourceKeepsTheContractOfInterruptAndResume) {
  PulseSource source("", kAnswer);
  ExpectInterruptAndResumeKept(source);
  ASSERT_TRUE(server.SuspendSource(true));
  ExpectInterruptAndResumeKept(source, false);
}

}  // namespace
}  // namespace tonvelle::test
