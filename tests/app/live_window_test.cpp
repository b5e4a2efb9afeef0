// The tuner's window on a real, private PulseAudio server: it closes at once
// whatever the server is doing, and waits for a named source that is not there yet.
#include "support/pulse_server.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// This is the tuner program each test starts, as the build gives it.
const std::string kTuner = TONVELLE_WINDOW;

// Each test gets its own temporary directory for the program's output and a private sound server;
// a server that fails to start stops the test before its body runs.
class LiveWindowTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.Start()) << "the private PulseAudio server did not start"; }

  TemporaryDirectory directory;
  PulseServer server;
};

TEST_F(LiveWindowTest, ClosesWithStatusZeroAtStartAndWithTheSourceSuspended) {
  const std::string out = directory.File("out");
  const std::string err = directory.File("err");
  {
    BackgroundProgram tuner(kTuner, {}, out, err);
    std::this_thread::sleep_for(200ms);
    tuner.Signal(SIGTERM);
    EXPECT_EQ(tuner.Wait(3), 0) << ReadFile(err);
  }
  // With the source suspended, the second tuner runs for 1 s and is stopped by SIGINT; it too must
  // exit 0, and it must write nothing to its error output.
  ASSERT_TRUE(server.SuspendSource(true));
  BackgroundProgram tuner(kTuner, {}, out, err);
  std::this_thread::sleep_for(1s);
  tuner.Signal(SIGINT);
  EXPECT_EQ(tuner.Wait(3), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(err), "");
}

TEST_F(LiveWindowTest, ANamedSourceThatIsMissingIsToldOnceAndTakenWhenItAppears) {
  const std::string err = directory.File("err");
  BackgroundProgram tuner(kTuner, {"--device", "later"}, directory.File("out"), err);
  // This polls the error output every 50 ms, for up to 5 s, until it has `count` lines, then
  // returns whatever lines there are.
  const auto waitForLines = [&](std::size_t count) {
    for (int tick = 0; tick < 100 && LinesOf(ReadFile(err)).size() < count; ++tick) {
      std::this_thread::sleep_for(50ms);
    }
    return LinesOf(ReadFile(err));
  };
  EXPECT_EQ(waitForLines(1), std::vector<std::string>{"tonvelle: sound input 'later': cannot be opened "
                                                      "(no such sound source); trying again every 2 s"});
  // Loading a remapped source named later makes the missing source appear, which must add exactly
  // one more line.
  ASSERT_EQ(RunProgram("pactl", {"load-module", "module-remap-source", "source_name=later", "master=tuner.monitor"})
                .status,
            0);
  const auto lines = waitForLines(2);
  ASSERT_EQ(lines.size(), 2u) << ReadFile(err);
  EXPECT_EQ(lines[1], "tonvelle: sound input 'later': back");
  tuner.Signal(SIGTERM);
  EXPECT_EQ(tuner.Wait(3), 0);
}

}  // namespace
}  // namespace tonvelle::test
