// The sources that the engine is given without a sound server keep the
// contract of Interrupt and Resume that a prompt stop relies on: the replay of
// a recording, and the scripted source that the other tests stand on.
#include "sound/replay_source.h"
#include "scripted_source.h"
#include "source_contract.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <sndfile.h>

namespace tonvelle::test {
namespace {

TEST(Sources, AReplayKeepsTheContractOfInterruptAndResume) {
  TemporaryDirectory directory;
  const std::string tone = directory.File("tone.wav");
  WriteToneFile(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, 440});
  ReplaySource replay(tone);
  ExpectInterruptAndResumeKept(replay);
}

TEST(Sources, TheScriptedSourceKeepsTheContractOfInterruptAndResumeAlsoWhileItsConnectionsHang) {
  ScriptedSource scripted;
  ExpectInterruptAndResumeKept(scripted);
  // A connection that hangs ends with the Interrupt too.
  scripted.HangConnections();
  SoundFailure failure;
  std::jthread connect([&] { EXPECT_FALSE(scripted.Connect(failure)); });
  ASSERT_TRUE(scripted.WaitForConnects(3, std::chrono::hours(1)));
  scripted.Interrupt();
  connect.join();
  EXPECT_EQ(failure.kind, SoundFailure::Kind::Interrupted);
}

}  // namespace
}  // namespace tonvelle::test
