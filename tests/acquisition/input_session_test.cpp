// The input session: the smoothing of the pitch shown, which input it listens
// to, and what that input's state is called.
#include "acquisition/input_session.h"
#include "recordings/recording.h"
#include "scripted_source.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <memory>
#include <thread>
#include <vector>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

const SessionSettings kQuick{.tuner = {.blockTimeout = 50ms, .retryInterval = 20ms}};

AnalysedBlock Usable(std::int32_t cents) {
  AnalysedBlock block;
  block.results.SignalExploitable = true;
  block.results.CentsPrecis = cents;
  return block;
}

TEST(InputSession, ShowsTheMedianPitchOfTheLastUsableBlocksAndEveryOtherResultAsItIs) {
  InputSession session(nullptr, {}, {.smoothing = 3});
  const std::vector<std::pair<std::int32_t, std::int32_t>> pitchAndShown = {
      {12900, 12900}, {13100, 12900}, {13000, 13000}, {12000, 13000}, {12100, 12100}};
  for (const auto& [pitch, shown] : pitchAndShown) {
    AnalysedBlock block = Usable(pitch);
    block.results.NbRaies = 3;
    const PitchResults& results = session.Shown(block);
    EXPECT_EQ(results.CentsPrecis, shown) << pitch;
    EXPECT_EQ(results.NbRaies, 3);
  }
  // An unusable block shows its own results and leaves the median alone.
  AnalysedBlock unusable = Usable(5000);
  unusable.results.SignalExploitable = false;
  EXPECT_EQ(&session.Shown(unusable), &unusable.results);
  EXPECT_EQ(session.Shown(Usable(12200)).CentsPrecis, 12100);

  session.SetSmoothing(1);
  const AnalysedBlock own = Usable(14000);
  EXPECT_EQ(&session.Shown(own), &own.results);
}

// Waits until the session's report is `status`, for at most 3 s.
bool ReportBecomes(const InputSession& session, InputStatus status) {
  for (int i = 0; i < 300 && session.Report().status != status; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  return session.Report().status == status;
}

// By the kind of failure the source gives, never by its words: a failure
// worded as another kind is named by its own kind.
TEST(InputSession, NamesWhatTheInputIsDoing) {
  using Kind = SoundFailure::Kind;
  struct Case {
    const char* refusal;  // none: the source connects
    Kind kind;
    InputStatus status;
    const char* detail;
  };
  for (const Case& c : {Case{nullptr, Kind::NoServer, InputStatus::Listening, ""},
                        Case{"gone", Kind::NoSuchSource, InputStatus::SourceMissing, ""},
                        Case{"connection refused", Kind::NoServer, InputStatus::NoServer, ""},
                        Case{"no such sound source", Kind::NoServer, InputStatus::NoServer, ""},
                        Case{"take.wav: not a sound file", Kind::Unplayable, InputStatus::RecordingUnplayable,
                             "take.wav: not a sound file"}}) {
    auto source = std::make_unique<ScriptedSource>();
    if (c.refusal != nullptr) {
      source->RefuseConnections(c.refusal, c.kind);
    }
    InputSession session(std::move(source), {"usb-mic", ""}, kQuick, {}, [](const std::string&) {});
    EXPECT_EQ(session.Report().status, InputStatus::Stopped);
    session.Start();
    EXPECT_TRUE(ReportBecomes(session, c.status)) << (c.refusal ? c.refusal : "connects");
    EXPECT_EQ(session.Report().detail, c.detail);
    session.Stop();
    EXPECT_EQ(session.Report().status, InputStatus::Stopped);
  }
}

TEST(InputSession, ReplaysARecordingUntilToldToListenAgainAndRefusesOneThatCannotBePlayed) {
  TemporaryDirectory directory;
  const std::string tone = directory.File("tone.wav");
  WriteToneFile(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, 440});
  const std::string shortTone = directory.File("short.wav");
  WriteToneFile(shortTone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.05, 440});

  InputSession session(nullptr, {"usb-mic", ""}, kQuick, {}, [](const std::string&) {});
  session.Start();
  session.Replay(tone);
  EXPECT_EQ(session.Choice().recording, tone);
  EXPECT_EQ(session.Choice().device, "usb-mic");
  EXPECT_TRUE(ReportBecomes(session, InputStatus::Replaying));
  std::shared_ptr<const AnalysedBlock> block;
  while ((block = session.WaitAndTake()) != nullptr && !block->captured) {
  }
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->results.SignalExploitable);

  EXPECT_THROW(session.Replay(shortTone), RecordingError);
  EXPECT_EQ(session.Choice().recording, tone);

  session.ListenTo("other-mic");
  EXPECT_EQ(session.Choice().recording, "");
  EXPECT_EQ(session.Choice().device, "other-mic");
  session.Stop();
  EXPECT_EQ(session.WaitAndTake(), nullptr);
}

}  // namespace
}  // namespace tonvelle::test
