// tonvelle-analyse --live against a real, private PulseAudio server.
#include "acquisition/tuner.h"
#include "sound/pulse_source.h"
#include "support/pulse_server.h"
#include "support/run_program.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <numbers>
#include <thread>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

const std::string kAnalyse = TONVELLE_ANALYSE;

// 40 s of 440 Hz as raw 8-bit samples at 8000 Hz.
std::string WriteTone(const TemporaryDirectory& directory) {
  std::vector<std::uint8_t> samples(40 * 8000);
  for (std::size_t n = 0; n < samples.size(); ++n) {
    samples[n] = static_cast<std::uint8_t>(std::lround(128 + 80 * std::sin(2 * std::numbers::pi * 440 * n / 8000.0)));
  }
  const std::string path = directory.File("tone.raw");
  WriteBytes(path, samples);
  return path;
}

// The CSV lines after the header that describe an A4 at 0 cents.
int CountA4(const std::vector<std::string>& lines) {
  int count = 0;
  for (const std::string& line : lines) {
    count += line.find(",1,1,12900,A,4,0,440.00,") != std::string::npos;
  }
  return count;
}

class LiveTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start()) << "the private PulseAudio server did not start";
    tone = WriteTone(directory);
  }

  TemporaryDirectory directory;
  PulseServer server;
  std::string tone;
};

TEST_F(LiveTest, AToneFlowingIntoTheDefaultSourceIsA4WithNoCents) {
  server.Play(tone);
  const ProgramRun run = RunProgram(kAnalyse, {"--live", "--blocks", "16", "--lang", "en", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 17u) << run.out;
  EXPECT_EQ(lines[0], "block,time_s,usable,lines,cents,note,octave,deviation_cents,freq_hz,line_freqs_hz,level_dbfs");
  // Once the tone flows every block is A4; allow the first few for it to start.
  const std::vector<std::string> settled(lines.begin() + 9, lines.end());
  EXPECT_EQ(CountA4(settled), 8) << run.out;
  EXPECT_EQ(run.err, "");
}

// A gate holds back the live blocks below it, as it does a recording's: the
// tone peaks at -4.1 dBFS, so a gate at -10 dBFS keeps its pitch and one at
// -3 dBFS gives every block none.
TEST_F(LiveTest, AGateGivesNoPitchToTheLiveBlocksBelowIt) {
  server.Play(tone);
  const ProgramRun kept = RunProgram(kAnalyse, {"--live", "--blocks", "16", "--format", "csv", "--gate", "-10"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  const auto lines = LinesOf(kept.out);
  ASSERT_EQ(lines.size(), 17u) << kept.out;
  EXPECT_EQ(CountA4(std::vector<std::string>(lines.begin() + 9, lines.end())), 8) << kept.out;

  const ProgramRun held = RunProgram(kAnalyse, {"--live", "--blocks", "12", "--lang", "en", "--gate", "-3"});
  ASSERT_EQ(held.status, 0) << held.err;
  const auto blocks = LinesOf(held.out);
  ASSERT_EQ(blocks.size(), 12u) << held.out;
  for (const std::string& block : blocks) {
    EXPECT_TRUE(block.ends_with(" s  Unusable signal (too quiet)")) << block;
  }
}

// On a terminal the text results redraw one line in place, with a needle bar;
// piped, as above, every block has a line of its own.
TEST_F(LiveTest, OnATerminalOneLineIsRedrawnInPlace) {
  server.Play(tone);
  // script(1) runs the program on a pseudo-terminal and passes on what it writes.
  const ProgramRun run =
      RunProgram("script", {"-qec", "'" + kAnalyse + "' --live --blocks 12 --lang en", "/dev/null"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto count = [&](const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = run.out.find(what); at != std::string::npos; at = run.out.find(what, at + 1)) {
      ++found;
    }
    return found;
  };
  EXPECT_EQ(count("\033[K"), 12u) << run.out;
  EXPECT_EQ(count("\n"), 1u) << "the line ends once, at the end: " << run.out;
  EXPECT_NE(run.out.find("\rA4     0 c   440.00 Hz  [----------#----------]\033[K"), std::string::npos) << run.out;
}

TEST_F(LiveTest, ListsTheSourcesOfTheServerWithTheDefaultMarked) {
  const ProgramRun run = RunProgram(kAnalyse, {"--list-devices"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = LinesOf(run.out);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("tunerin\t") && l.ends_with("\t(default)"); }),
            1)
      << run.out;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("(default)"); }),
            1)
      << run.out;
}

TEST_F(LiveTest, ANamedSourceTheServerLacksEndsTheRunAtOnce) {
  const ProgramRun run = RunProgram(kAnalyse, {"--live", "--device", "nosuch"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tonvelle-analyse: no sound source named 'nosuch' (tonvelle-analyse --list-devices lists them)\n");
  const ProgramRun odd = RunProgram(kAnalyse, {"--live", "--device", "no\nsuch"});
  EXPECT_EQ(odd.status, 1);
  EXPECT_EQ(odd.err, "tonvelle-analyse: no sound source named $'no\\nsuch' (tonvelle-analyse --list-devices lists them)\n");

  server.Play(tone);
  const ProgramRun named = RunProgram(kAnalyse, {"--live", "--device", "tunerin", "--blocks", "24", "--lang", "en", "--format", "csv"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_GE(CountA4(LinesOf(named.out)), 4) << named.out << named.err;
}

// Ctrl-C or termination ends the run whatever the server is doing: nothing
// read holds the program back.
TEST_F(LiveTest, AStopSignalEndsTheRunInEveryStateOfTheServer) {
  server.Play(tone);
  const std::string out = directory.File("live.out");
  const std::string err = directory.File("live.err");
  struct State {
    const char* name;
    std::function<void()> enter;
    std::function<void()> leave;
  };
  const State states[] = {
      {"sound flowing", [] {}, [] {}},
      {"source suspended", [&] { ASSERT_TRUE(server.SuspendSource(true)); },
       [&] { ASSERT_TRUE(server.SuspendSource(false)); }},
      {"server stopped", [&] { server.Pause(); }, [&] { server.Resume(); }},
      {"server gone", [&] { server.Kill(); }, [] {}},
  };
  int signal = SIGINT;
  for (const State& state : states) {
    BackgroundProgram live(kAnalyse, {"--live", "--format", "csv"}, out, err);
    std::this_thread::sleep_for(500ms);
    state.enter();
    std::this_thread::sleep_for(500ms);
    live.Signal(signal);
    // The run ends in well under a second; the slack is for sanitizer builds.
    EXPECT_EQ(live.Wait(3), 0) << state.name << "\n" << ReadFile(err);
    state.leave();
    signal = signal == SIGINT ? SIGTERM : SIGINT;
  }
}

TEST_F(LiveTest, AJsonDocumentIsClosedWhenCtrlCEndsTheRun) {
  server.Play(tone);
  const std::string out = directory.File("live.json");
  BackgroundProgram live(kAnalyse, {"--live", "--format", "json", "--a4", "442", "--pitch", "harmonic"}, out,
                         directory.File("live.err"));
  // The opening line, then one line per block: stop in the middle of the run.
  for (int tick = 0; tick < 200 && LinesOf(ReadFile(out)).size() < 5; ++tick) {
    std::this_thread::sleep_for(50ms);
  }
  live.Signal(SIGINT);
  ASSERT_EQ(live.Wait(5), 0);
  const ProgramRun parsed = RunProgram(
      "python3", {"-c", "import json,sys; d=json.load(open(sys.argv[1])); print(d['settings']['source'], "
                        "d['settings']['a4_hz'], d['settings']['pitch'], len(d['blocks']) > 3)",
                  out});
  EXPECT_EQ(parsed.out, "live 442.0 harmonic True\n") << ReadFile(out) << parsed.err;
}

// A stop as soon as the program catches it, from the first line of main:
// status 0 and a whole JSON document, also when the program was started with
// SIGINT ignored (a non-interactive script's background job).
TEST_F(LiveTest, AnEarlyStopEndsTheRunWithAWholeDocument) {
  server.Play(tone);
  const std::string out = directory.File("live.json");
  const std::vector<std::string> live = {kAnalyse, "--live", "--format", "json"};
  for (const auto& [program, arguments] : {std::pair{kAnalyse, std::vector<std::string>(live.begin() + 1, live.end())},
                                           std::pair{std::string("sh"), [&] {
                                                       std::vector<std::string> shell = {"-c", "trap '' INT; exec \"$@\"", "sh"};
                                                       shell.insert(shell.end(), live.begin(), live.end());
                                                       return shell;
                                                     }()}}) {
    BackgroundProgram run(program, arguments, out, directory.File("live.err"));
    run.Signal(SIGINT);
    ASSERT_EQ(run.Wait(5), 0) << program << ReadFile(directory.File("live.err"));
    const ProgramRun parsed =
        RunProgram("python3", {"-c", "import json,sys; print(type(json.load(open(sys.argv[1]))['blocks']))", out});
    EXPECT_EQ(parsed.out, "<class 'list'>\n") << program << ReadFile(out) << parsed.err;
  }
}

// Standard output a pipe that is full and whose reader takes nothing: a stop
// still ends the run at once. CSV loses nothing that was written (status 0); a
// JSON document that cannot be closed is told (status 1).
TEST_F(LiveTest, AStopEndsTheRunWhileItsOutputWaitsForAReader) {
  server.Play(tone);
  const std::string fifo = directory.File("out");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [format, status] : {std::pair{"csv", 0}, std::pair{"json", 1}}) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(filler, 0);
    const std::string bytes(4096, 'x');
    while (::write(filler, bytes.data(), bytes.size()) > 0) {
    }
    ::close(filler);
    BackgroundProgram live(kAnalyse, {"--live", "--format", format}, fifo, directory.File("live.err"));
    std::this_thread::sleep_for(1s);  // the program is waiting for the reader by now
    live.Signal(SIGTERM);
    EXPECT_EQ(live.Wait(3), status) << format << ReadFile(directory.File("live.err"));
    ::close(reader);
  }
  EXPECT_EQ(ReadFile(directory.File("live.err")), "tonvelle-analyse: cannot write the results (the reader takes nothing)\n");
}

// A server that is stopped keeps its connections open and answers nothing: the
// listing ends, and the live run says so, after the time an answer may take.
TEST_F(LiveTest, AServerThatDoesNotAnswerIsToldAndTheListingEnds) {
  server.Pause();
  const ProgramRun listing = RunProgram(kAnalyse, {"--list-devices"});
  EXPECT_EQ(listing.status, 1);
  EXPECT_EQ(listing.err, "tonvelle-analyse: sound server: the sound server does not answer\n");
  const std::string err = directory.File("live.err");
  BackgroundProgram live(kAnalyse, {"--live"}, directory.File("live.out"), err);
  for (int tick = 0; tick < 300 && ReadFile(err).empty(); ++tick) {
    std::this_thread::sleep_for(50ms);
  }
  live.Signal(SIGTERM);
  EXPECT_EQ(live.Wait(5), 0);
  server.Resume();
  EXPECT_EQ(LinesOf(ReadFile(err)),
            std::vector<std::string>{"tonvelle-analyse: sound input 'default': cannot be opened (the sound server does "
                                     "not answer); trying again every 2 s"});
}

TEST_F(LiveTest, AFailedWriteEndsTheRunWithOneLine) {
  const std::string err = directory.File("live.err");
  BackgroundProgram live(kAnalyse, {"--live"}, "/dev/full", err);
  EXPECT_EQ(live.Wait(5), 1);
  EXPECT_EQ(ReadFile(err), "tonvelle-analyse: cannot write the results (No space left on device)\n");
}

TEST_F(LiveTest, BlocksResumeAfterTheServerWentAwayAndCameBack) {
  server.Play(tone);
  const std::string out = directory.File("live.csv");
  const std::string err = directory.File("live.err");
  BackgroundProgram live(kAnalyse, {"--live", "--lang", "en", "--format", "csv"}, out, err);

  const auto waitForA4 = [&](int atLeast) {
    for (int tick = 0; tick < 200 && CountA4(LinesOf(ReadFile(out))) < atLeast; ++tick) {
      std::this_thread::sleep_for(50ms);
    }
    return CountA4(LinesOf(ReadFile(out)));
  };
  ASSERT_GE(waitForA4(5), 5) << ReadFile(out) << ReadFile(err);

  server.Kill();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(server.Start());
  server.Play(tone);
  const int before = CountA4(LinesOf(ReadFile(out)));
  EXPECT_GE(waitForA4(before + 5), before + 5) << ReadFile(out) << ReadFile(err);

  live.Signal(SIGINT);
  EXPECT_EQ(live.Wait(5), 0);
  const auto messages = LinesOf(ReadFile(err));
  ASSERT_EQ(messages.size(), 2u) << ReadFile(err);
  EXPECT_EQ(messages[0].rfind("tonvelle-analyse: sound input 'default': lost (", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1], "tonvelle-analyse: sound input 'default': back");
}

// The server stopped in the middle of a run: after the 5 s that an answer
// may take, the loss is told; once the server goes on, a new connection
// brings the sound back, and that is told too.
TEST_F(LiveTest, AServerStoppedMidRunIsToldLostAndBackWhenItGoesOn) {
  server.Play(tone);
  const std::string out = directory.File("live.csv");
  const std::string err = directory.File("live.err");
  BackgroundProgram live(kAnalyse, {"--live", "--lang", "en", "--format", "csv"}, out, err);
  const auto waitFor = [&](const std::function<bool()>& done) {
    for (int tick = 0; tick < 400 && !done(); ++tick) {
      std::this_thread::sleep_for(50ms);
    }
  };
  waitFor([&] { return CountA4(LinesOf(ReadFile(out))) >= 3; });
  ASSERT_GE(CountA4(LinesOf(ReadFile(out))), 3) << ReadFile(out) << ReadFile(err);

  server.Pause();
  waitFor([&] { return !ReadFile(err).empty(); });
  EXPECT_EQ(LinesOf(ReadFile(err)), std::vector<std::string>{"tonvelle-analyse: sound input 'default': lost (the sound "
                                                             "server does not answer); trying again every 2 s"});
  server.Resume();
  waitFor([&] { return LinesOf(ReadFile(err)).size() >= 2; });
  const int before = CountA4(LinesOf(ReadFile(out)));
  waitFor([&] { return CountA4(LinesOf(ReadFile(out))) >= before + 3; });
  EXPECT_GE(CountA4(LinesOf(ReadFile(out))), before + 3) << ReadFile(out) << ReadFile(err);

  live.Signal(SIGINT);
  EXPECT_EQ(live.Wait(5), 0);
  const auto messages = LinesOf(ReadFile(err));
  ASSERT_EQ(messages.size(), 2u) << ReadFile(err);
  EXPECT_EQ(messages[1], "tonvelle-analyse: sound input 'default': back");
}

// The engine over the server's default source, stopped and started again,
// hears the tone again each time, with no outage told.
TEST_F(LiveTest, TheSourceStartsAgainAfterAStop) {
  server.Play(tone);
  LatestBlock latest;
  std::vector<std::string> told;
  Tuner tuner(std::make_unique<PulseSource>(""), latest, {}, [&](const std::string& line) { told.push_back(line); });
  for (int run = 0; run < 3; ++run) {
    tuner.Start();
    std::shared_ptr<const AnalysedBlock> block;
    while ((block = latest.WaitAndTake()) != nullptr && !block->captured) {
    }
    ASSERT_NE(block, nullptr) << run;
    tuner.Stop();
  }
  EXPECT_EQ(told, std::vector<std::string>{});
}

// Without any sound coming, nothing is reported but the outage: no block of
// invented sound, and a JSON document that stays whole.
TEST(LiveWithoutServer, SaysSoOnceAndReportsNoBlockUntilSoundComes) {
  TemporaryDirectory directory;
  ::setenv("PULSE_SERVER", ("unix:" + directory.File("no-server")).c_str(), 1);
  for (const char* format : {"csv", "json"}) {
    const std::string out = directory.File("out");
    const std::string err = directory.File("err");
    BackgroundProgram live(kAnalyse, {"--live", "--format", format}, out, err);
    // Past the time after which the cycle goes on with a silent block.
    for (int tick = 0; tick < 300 && ReadFile(err).empty(); ++tick) {
      std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(6s);
    live.Signal(SIGTERM);
    ASSERT_EQ(live.Wait(5), 0) << format;
    const auto messages = LinesOf(ReadFile(err));
    ASSERT_EQ(messages.size(), 1u) << ReadFile(err);
    EXPECT_EQ(messages[0].rfind("tonvelle-analyse: sound input 'default': cannot be opened (", 0), 0u) << messages[0];
    if (std::string(format) == "csv") {
      EXPECT_EQ(LinesOf(ReadFile(out)).size(), 1u) << "the header alone: " << ReadFile(out);
    } else {
      const ProgramRun parsed = RunProgram(
          "python3", {"-c", "import json,sys; d=json.load(open(sys.argv[1])); print(len(d['blocks']), d['summary'])", out});
      EXPECT_EQ(parsed.out, "0 {'blocks': 0, 'usable': 0, 'unanalysed_samples': 0}\n") << ReadFile(out) << parsed.err;
    }
  }
}

}  // namespace
}  // namespace tonvelle::test
