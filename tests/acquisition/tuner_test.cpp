// The live engine with scripted sources: what each analysed block holds, the
// settings it is analysed with, the silent blocks while no sound comes, and
// stopping, starting again and changing source while it runs.
#include "acquisition/tuner.h"
#include "blocks.h"
#include "scripted_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// The results that a block's analysis sets (lines beyond NbRaies are left from earlier blocks).
bool SameResults(const PitchResults& a, const PitchResults& b) {
  return a.Spectre == b.Spectre && a.NbRaies == b.NbRaies &&
         std::equal(a.Raies.begin(), a.Raies.begin() + a.NbRaies, b.Raies.begin()) &&
         a.SignalExploitable == b.SignalExploitable && a.CentsPrecis == b.CentsPrecis && a.A4 == b.A4;
}

class TunerTest : public ::testing::Test {
protected:
  // An engine over `source`, quick to give silent blocks and to try again.
  void Make(std::unique_ptr<SoundSource> source, const TunerSettings& settings = {2, kStandardA4, 50ms, 20ms}) {
    tuner = std::make_unique<Tuner>(std::move(source), latest, settings, [](const std::string&) {});
  }
  // The first of the next `limit` blocks that `wanted` accepts; none if no such block comes.
  std::shared_ptr<const AnalysedBlock> NextWhere(const std::function<bool(const AnalysedBlock&)>& wanted,
                                                 int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      auto block = latest.WaitAndTake();
      if (block == nullptr || wanted(*block)) {
        return block;
      }
    }
    return nullptr;
  }
  // An engine over a scripted source that plays `sound`, and that source.
  ScriptedSource& Playing(const SampleBlock& sound, const TunerSettings& settings = {2, kStandardA4, 50ms, 20ms}) {
    auto owned = std::make_unique<ScriptedSource>();
    ScriptedSource& source = *owned;
    source.Play(sound);
    Make(std::move(owned), settings);
    return source;
  }
  static bool Captured(const AnalysedBlock& block) { return block.captured; }
  static std::function<bool(const AnalysedBlock&)> Holding(const SampleBlock& sound) {
    return [sound](const AnalysedBlock& block) { return block.captured && block.Echantillons == sound; };
  }

  LatestBlock latest;
  std::unique_ptr<Tuner> tuner;
};

TEST_F(TunerTest, EachBlockCarriesItsSamplesAndTheirAnalysisUnderTheSettingsInForce) {
  const SampleBlock la = SinesBlock({{440, 100, 1}});
  const SampleBlock noise = NoiseBlock(30, 2);
  ScriptedSource& source = Playing(la);
  tuner->Start();
  Analyser direct;
  auto block = NextWhere(Holding(la));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(SameResults(block->results, direct.Analyse(la, 2)));
  EXPECT_EQ(block->results.CentsPrecis, 12900);

  source.Play(noise);
  block = NextWhere(Holding(noise));
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->results.SignalExploitable);

  // A new window function and A4 apply together from a block on, never half.
  source.Play(la);
  tuner->SetWindowFunction(0);
  tuner->SetA4(442);
  PitchAnalysis calibrated;
  const PitchResults& expected = calibrated.AnalyserBloc(la, 0, 442);
  block = NextWhere([&](const AnalysedBlock& b) { return b.captured && b.results.A4 == 442 && b.Echantillons == la; });
  ASSERT_NE(block, nullptr);
  block = NextWhere(Holding(la));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(SameResults(block->results, expected));

  // So does the pitch mode: a series without its fundamental reads an octave
  // lower in the harmonic mode.
  const SampleBlock series = SinesBlock({{220, 40}, {330, 30}, {440, 20}});
  source.Play(series);
  tuner->SetPitchMode(PitchMode::Harmonic);
  PitchAnalysis harmonic;
  const PitchResults& fundamental = harmonic.AnalyserBloc(series, 0, 442, PitchMode::Harmonic);
  ASSERT_TRUE(fundamental.SignalExploitable);
  block = NextWhere([&](const AnalysedBlock& b) {
    return b.Echantillons == series && b.results.CentsPrecis == fundamental.CentsPrecis;
  });
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(SameResults(block->results, fundamental));

  EXPECT_THROW(tuner->SetWindowFunction(kWindowCount), std::out_of_range);
  EXPECT_THROW(tuner->SetA4(kHighestA4 + 0.01), std::out_of_range);
}

// A gate gives no pitch to a block whose peak is below it, which keeps its
// spectrum and lines for the pictures; louder blocks, and every block without
// a gate, keep their pitch.
TEST_F(TunerTest, AGateGivesNoPitchToTheBlocksBelowItAndKeepsTheirSpectrum) {
  const SampleBlock quiet = SinesBlock({{440, 8}});  // -24.1 dBFS
  const SampleBlock loud = SinesBlock({{440, 100}});
  Analyser direct;
  ASSERT_TRUE(direct.Analyse(quiet, 2).SignalExploitable) << "a pitch that only the gate holds back";
  ScriptedSource& source = Playing(quiet, {2, kStandardA4, 50ms, 20ms, PitchMode::Lowest, -20});
  tuner->Start();
  auto block = NextWhere(Holding(quiet));
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->results.SignalExploitable);
  PitchResults gated = direct.Analyse(quiet, 2);
  gated.SignalExploitable = false;
  EXPECT_TRUE(SameResults(block->results, gated));

  source.Play(loud);
  block = NextWhere(Holding(loud));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->results.SignalExploitable);
  EXPECT_EQ(block->results.CentsPrecis, 12900);

  source.Play(quiet);
  tuner->SetGate(std::nullopt);
  block = NextWhere([&](const AnalysedBlock& b) { return b.Echantillons == quiet && b.results.SignalExploitable; });
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(SameResults(block->results, direct.Analyse(quiet, 2)));
}

// While no sound comes the display goes on with a silent block (1024 samples of
// 0, never sound from before a loss), analysed, once each time-out.
TEST_F(TunerTest, WithoutSoundASilentBlockIsAnalysedAtEachTimeOut) {
  const SampleBlock la = SinesBlock({{440, 100}});
  ScriptedSource& source = Playing(la, {2, kStandardA4, 50ms, 1h});
  tuner->Start();
  ASSERT_NE(NextWhere(Holding(la)), nullptr);
  source.FailCaptures(1, "gone");  // and no new attempt for an hour
  const auto silent = NextWhere([](const AnalysedBlock& b) { return !b.captured; });
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->Echantillons, SampleBlock{});
  EXPECT_FALSE(silent->results.SignalExploitable);
  EXPECT_EQ(NextWhere(Captured, 3), nullptr);

  tuner->Switch(nullptr);  // no source at all: silent blocks just the same
  EXPECT_EQ(NextWhere(Captured, 3), nullptr);
  tuner->Switch(std::make_unique<ScriptedSource>());  // and from none to a source, sound again
  EXPECT_NE(NextWhere(Captured), nullptr);
}

// Stop returns whatever the source is doing, and Start listens again.
TEST_F(TunerTest, StopsInEveryStateOfTheSourceAndStartsAgain) {
  const SampleBlock la = SinesBlock({{440, 100}});
  ScriptedSource& source = Playing(la, {2, kStandardA4, 1h, 1h});
  struct State {
    const char* name;
    std::function<void()> enter;
    bool soundFlows;
  };
  for (const State& state : {State{"waiting for the server", [&] { source.HangConnections(); }, false},
                             State{"pausing before a retry", [&] { source.RefuseConnections("no server"); }, false},
                             State{"capturing", [&] { source.AcceptConnections(); }, true}}) {
    SCOPED_TRACE(state.name);
    state.enter();
    tuner->Start();
    if (state.soundFlows) {
      ASSERT_NE(NextWhere(Holding(la)), nullptr);
    }
    tuner->Stop();  // a stop that hangs fails the test by its time-out
    EXPECT_FALSE(source.Connected());
  }
  tuner->Start();
  EXPECT_NE(NextWhere(Holding(la)), nullptr) << "listens again after a stop";
}

TEST_F(TunerTest, SwitchesToAnotherSourceWhileRunning) {
  const SampleBlock la = SinesBlock({{440, 100}});
  const SampleBlock mi = SinesBlock({{329.63, 100}});
  auto first = std::make_unique<ScriptedSource>("first");
  auto second = std::make_unique<ScriptedSource>("second");
  ScriptedSource& before = *first;
  ScriptedSource& after = *second;
  before.Play(la);
  after.Play(mi);
  Make(std::move(first));
  tuner->Start();
  ASSERT_NE(NextWhere(Holding(la)), nullptr);
  EXPECT_TRUE(before.Connected());
  tuner->Switch(std::move(second));  // `before` goes, disconnected
  const auto block = NextWhere(Holding(mi));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(after.Connects(), 1);
}

TEST(LatestBlock, KeepsOnlyTheLatestAndWakesTheReaderOncePerBlockTaken) {
  int wakeUps = 0;
  LatestBlock latest([&] { ++wakeUps; });
  auto block = [](std::uint8_t value) {
    auto made = std::make_shared<AnalysedBlock>();
    made->Echantillons.fill(value);
    return made;
  };
  latest.Publish(block(1));
  latest.Publish(block(2));
  latest.Publish(block(3));
  EXPECT_EQ(wakeUps, 1);
  EXPECT_EQ(latest.Take()->Echantillons[0], 3);
  EXPECT_EQ(latest.Take(), nullptr);
  latest.Publish(block(4));
  EXPECT_EQ(wakeUps, 2);
  latest.Close();
  EXPECT_EQ(latest.Take(), nullptr);
  EXPECT_EQ(latest.WaitAndTake(), nullptr);
}

TEST(HandOver, GivesABlockOnlyToARequestAndNeverWritesAfterItsWaitEnded) {
  SampleHandOver handOver;
  const SampleBlock ones = SinesBlock({}, 1);
  SampleBlock Echantillons{};
  const std::stop_source neverStopped;
  handOver.FournirEchantillons(ones);  // nobody asks: dropped
  EXPECT_FALSE(handOver.AttendreEchantillons(Echantillons, 10ms, neverStopped.get_token()));
  EXPECT_EQ(Echantillons, SampleBlock{});
  handOver.FournirEchantillons(ones);  // the request ran out: still dropped
  EXPECT_EQ(Echantillons, SampleBlock{});

  std::jthread capture([&] {
    while (Echantillons != ones) {
      handOver.FournirEchantillons(ones);
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(handOver.AttendreEchantillons(Echantillons, 1h, neverStopped.get_token()));
  EXPECT_EQ(Echantillons, ones);

  std::stop_source stopping;
  stopping.request_stop();
  EXPECT_FALSE(handOver.AttendreEchantillons(Echantillons, 1h, stopping.get_token()));
}

}  // namespace
}  // namespace tonvelle::test
