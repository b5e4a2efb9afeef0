// The analysis cycle with stand-in display routines, fed block by block.
#include "acquisition/hand_over.h"
#include "acquisition/thread_trt_son.h"
#include "blocks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// Answers each request of the cycle with the next block of a list, as the
// capture thread would.
class ScriptedCapture {
public:
  ScriptedCapture(SampleHandOver& handOver, std::vector<SampleBlock> blocks)
      : feeder_([&handOver, blocks = std::move(blocks)](std::stop_token stop) {
          for (const SampleBlock& block : blocks) {
            while (!stop.stop_requested() && !handOver.RequestPending()) {
              std::this_thread::sleep_for(1ms);
            }
            handOver.FournirEchantillons(block.data());
          }
        }) {}

private:
  std::jthread feeder_;
};

struct Seen {
  std::string routine;
  std::uint8_t firstSample;  // of Echantillons
  bool usable;               // SignalExploitable as the routine sees it
  std::int32_t cents;
  double peak;               // Spectre[56], which the window function shapes
};

class CycleTest : public ::testing::Test {
protected:
  // Runs the cycle on `blocks` and returns what the display routines saw.
  std::vector<Seen> Run(const std::vector<SampleBlock>& blocks) {
    ScriptedCapture capture(handOver, blocks);
    DisplayRoutines routines;
    routines.AfficheSignal = [&] { Record("signal"); };
    routines.AfficheResultats = [&] {
      Record("results");
      if (onResults) {
        onResults(log.size() / 2 - 1);
      }
      if (log.size() == 2 * blocks.size()) {
        mainThread.Stop();
      }
    };
    trtSon = std::make_unique<TrtSon>(mainThread, handOver, NumFenetrage, routines);
    trtSon->Start();
    mainThread.Run();
    trtSon->Terminate();
    trtSon->WaitFor();
    return log;
  }

  void Record(const char* routine) {
    const PitchResults& a = trtSon->Results();
    log.push_back({routine, handOver.Echantillons[0], a.SignalExploitable, a.CentsPrecis, a.Spectre[56]});
    if (onSignal && log.back().routine == "signal") {
      onSignal(log.size() / 2);
    }
  }

  LoopMainThread mainThread;
  SampleHandOver handOver{5s};
  std::atomic<std::int32_t> NumFenetrage{2};
  std::unique_ptr<TrtSon> trtSon;
  std::vector<Seen> log;
  // Called inside the display routines of block `block`, counted from 0.
  std::function<void(std::size_t block)> onSignal;
  std::function<void(std::size_t block)> onResults;
};

TEST_F(CycleTest, EachBlockIsDrawnThenAnalysedThenShownUsableOrNot) {
  const SampleBlock la = SinesBlock({{440, 100}});
  const SampleBlock noise = NoiseBlock(30, 2);
  const SampleBlock doo = SinesBlock({{261.63, 100}});
  const auto seen = Run({la, noise, doo});
  ASSERT_EQ(seen.size(), 6u);
  const std::vector<std::pair<std::string, std::uint8_t>> order = {
      {"signal", la[0]}, {"results", la[0]}, {"signal", noise[0]}, {"results", noise[0]},
      {"signal", doo[0]}, {"results", doo[0]}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].routine, order[i].first) << i;
    EXPECT_EQ(seen[i].firstSample, order[i].second) << i;
  }
  // The new waveform is drawn beside the results of the previous block.
  EXPECT_FALSE(seen[0].usable);
  EXPECT_TRUE(seen[1].usable);
  EXPECT_EQ(seen[1].cents, 12900);
  EXPECT_TRUE(seen[2].usable);
  EXPECT_FALSE(seen[3].usable);
  EXPECT_FALSE(seen[4].usable);
  EXPECT_TRUE(seen[5].usable);
  EXPECT_EQ(seen[5].cents, 12000);
}

TEST_F(CycleTest, AWindowChosenBeforeTheAnalysisAppliesToThatBlockOneChosenAfterToTheNext) {
  const SampleBlock block = SinesBlock({{440, 100, 1}});
  onSignal = [&](std::size_t drawn) {
    if (drawn == 1) {
      NumFenetrage = 0;
    }
  };
  onResults = [&](std::size_t shown) {
    if (shown == 2) {
      NumFenetrage = 3;
    }
  };
  const auto seen = Run({block, block, block, block});
  ASSERT_EQ(seen.size(), 8u);
  // The spectrum's peak tells the window: Hanning, none, none, Hamming.
  Analyser analyser;
  const int windows[] = {2, 0, 0, 3};
  for (std::size_t b = 0; b < 4; ++b) {
    EXPECT_EQ(seen[2 * b + 1].peak, analyser.Analyse(block, windows[b]).Spectre[56]) << "block " << b;
  }
}

}  // namespace
}  // namespace tonvelle::test
