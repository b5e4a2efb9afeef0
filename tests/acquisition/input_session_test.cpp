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

// A block with the pitch `cents` whose peak is `peak` steps from silence.
AnalysedBlock Usable(std::int32_t cents, int peak = 100) {
  AnalysedBlock block;
  block.Echantillons.fill(128);
  block.Echantillons[7] = static_cast<std::uint8_t>(128 + peak);
  block.results.SignalExploitable = true;
  block.results.CentsPrecis = cents;
  return block;
}

TEST(InputSession, ShowsTheMedianPitchOfTheNotesLastUsableBlocksAndEveryOtherResultAsItIs) {
  InputSession session(nullptr, {}, {.smoothing = 3});
  const std::vector<std::pair<std::int32_t, std::int32_t>> pitchAndShown = {
      {12900, 12900}, {12930, 12900}, {12898, 12900}, {12901, 12901}, {12870, 12898}};
  for (const auto& [pitch, shown] : pitchAndShown) {
    AnalysedBlock block = Usable(pitch);
    block.results.NbRaies = 3;
    const PitchResults& results = session.Shown(block);
    EXPECT_EQ(results.CentsPrecis, shown) << pitch;
    EXPECT_EQ(results.NbRaies, 3);
  }
  // An unusable block shows its own results.
  AnalysedBlock unusable = Usable(5000);
  unusable.results.SignalExploitable = false;
  EXPECT_EQ(&session.Shown(unusable), &unusable.results);

  session.SetSmoothing(1);
  const AnalysedBlock own = Usable(14000);
  EXPECT_EQ(&session.Shown(own), &own.results);
}

// With the smoothing on, a new pluck is shown from its first block, its own
// pitch, never the string before: the smoothing starts again at a change of
// note, at an attack (a rise in level) and at the first pitch after blocks
// without one, and holds the median of the note's blocks alone.
TEST(InputSession, StartsTheSmoothingAgainWithEachNoteSoThatANewPluckIsShownAtOnce) {
  struct Block {
    std::int32_t cents;  // 0: no pitch
    int peak;            // steps from silence
    std::int32_t shown;
  };
  const std::vector<Block> plucks = {
      {10000, 120, 10000}, {10012, 110, 10000}, {10004, 100, 10004}, {10006, 90, 10004},  // E2, up to 8 blocks
      {10500, 80, 10500},  {10520, 70, 10500},  {10508, 50, 10508},                       // A2 rings: a new note
      {10530, 125, 10530}, {10510, 120, 10510}, {10512, 110, 10512},                      // A2 plucked again
      {0, 60, 0},          {10490, 60, 10490},  {10520, 55, 10490},                       // after a block without
  };
  InputSession session(nullptr, {}, {.smoothing = 8});
  for (std::size_t b = 0; b < plucks.size(); ++b) {
    AnalysedBlock block = Usable(plucks[b].cents, plucks[b].peak);
    block.results.SignalExploitable = plucks[b].cents != 0;
    const PitchResults& shown = session.Shown(block);
    if (plucks[b].cents != 0) {
      EXPECT_EQ(shown.CentsPrecis, plucks[b].shown) << "block " << b;
    }
  }
}

// In the harmonic mode, a block of the held note's decay read an octave up is
// shown in the note's octave, smoothed or not; the note settles on the median
// of its own blocks, which the needle view holds once the sound stops.
TEST(InputSession, ShowsAHeldNoteInItsOctaveAndTheMedianItSettledOn) {
  for (const int smoothing : {1, 3}) {
    SCOPED_TRACE(smoothing);
    InputSession session(nullptr, {}, {.tuner = {.pitchMode = PitchMode::Harmonic}, .smoothing = smoothing});
    const std::vector<std::pair<std::int32_t, int>> decay = {
        {10004, 120}, {10003, 110}, {10005, 100}, {10004, 90}, {11206, 80}, {10002, 70}, {11230, 60}};
    for (const auto& [cents, peak] : decay) {
      const AnalysedBlock block = Usable(cents, peak);
      const std::int32_t shown = session.Shown(block).CentsPrecis;
      EXPECT_LT(shown, 10050) << cents;
      EXPECT_GT(shown, 9950) << cents;
    }
    EXPECT_EQ(session.Settled(), 10004);
    // The lowest line's mode shows each block's pitch as it is.
    session.SetPitchMode(PitchMode::Lowest);
    session.SetSmoothing(1);
    session.Shown(Usable(10004, 120));
    const AnalysedBlock octave = Usable(11204, 110);
    EXPECT_EQ(&session.Shown(octave), &octave.results);
    EXPECT_EQ(session.Settled(), 11204);
  }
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
