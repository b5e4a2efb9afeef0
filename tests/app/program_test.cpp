// The window program run as a user runs it: its command line, its end on a
// stop signal, and the picture of its window taken without a display.
#include "app/fen_princ.h"
#include "sound/replay_source.h"
#include "support/run_program.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <sndfile.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sys/stat.h>
#include <vector>

namespace tonvelle::test {
namespace {

// Path of the window program under test, taken from the TONVELLE_WINDOW macro; every test here
// starts it as a child process, directly or through sh or env.
const std::string kTuner = TONVELLE_WINDOW;

// One command line with its expected exit status and the single line it must write on standard
// error. In the table, usage mistakes give 2 and a file the program cannot use gives 1.
struct UsageCase {
  std::vector<std::string> arguments;
  int status;
  std::string message;
};

// Each row must leave standard output empty and write exactly one line on standard error; then
// --version, --help and a failed write of the help are checked.
TEST(TunerProgram, ABadCommandLineOrRecordingGivesOneLineAndNoWindow) {
  TemporaryDirectory directory;
  const std::string notSound = directory.File("notes.txt");
  // A readable regular file of three text bytes, so the failure comes from its content ("unknown
  // format") and not from opening it.
  WriteBytes(notSound, {'h', 'i', '\n'});
  const std::string fifo = directory.File("fifo");
  // A FIFO given as --input must be refused as "not a regular file" with status 1; opening it for
  // reading with no writer would block, which would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string single = directory.File("single.wav");
  // 8000 Hz times 1/8000 gives a single sample, as the expected message "1 samples at 8000 Hz,
  // 1024 needed" confirms.
  WriteToneFile(single, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0 / 8000, 440});
  // Names and arguments that hold a control character, written in the shell's
  // $'…' quoting so that the message stays one line.
  const std::string folder = directory.File("");
  // The same one-sample file under a name with a newline, so the same failure is checked with the
  // name in $'…' quoting.
  const std::string singleOdd = directory.File("sin\ngle.wav");
  std::filesystem::copy_file(single, singleOdd);
  // After "--" every word is an argument, so "--input" is reported as unexpected. With "--lang EN"
  // first, the message is still the one about --bogus. For the odd file names, the whole path
  // (folder included) goes inside the $'…' quoting.
  const UsageCase cases[] = {
      {{"--bogus"}, 2, "tonvelle: unknown option '--bogus' (try --help)"},
      {{"stray"}, 2, "tonvelle: unexpected argument 'stray'"},
      {{"--input"}, 2, "tonvelle: --input: missing value"},
      {{"--input", notSound, "--device", "x"}, 2, "tonvelle: --input and --device cannot go together"},
      {{"--blocks", "3"}, 2, "tonvelle: --blocks goes with --screenshot"},
      {{"--screenshot", ""}, 2, "tonvelle: --screenshot: no file name given"},
      {{"--screenshot", "x.jpg"}, 2, "tonvelle: --screenshot: the picture's name ends in .png ('x.jpg')"},
      {{"--input", ""}, 2, "tonvelle: --input: no file name given"},
      {{"--device="}, 2, "tonvelle: --device: no source name given"},
      {{"--lang", "EN", "--bogus"}, 2, "tonvelle: unknown option '--bogus' (try --help)"},
      {{"--", "--input", notSound}, 2, "tonvelle: unexpected argument '--input'"},
      {{"--input", fifo}, 1, "tonvelle: " + fifo + ": not a regular file"},
      {{"--lang", "de"}, 2, "tonvelle: --lang: unknown language 'de' (fr or en)"},
      {{"--view", "sideways"}, 2, "tonvelle: --view: spectrum or needle, not 'sideways'"},
      {{"--pitch", "highest"}, 2, "tonvelle: --pitch: lowest or harmonic, not 'highest'"},
      {{"--smooth", "0"}, 2, "tonvelle: --smooth: not a whole number of 1 or more '0'"},
      {{"--a4", "481"}, 2, "tonvelle: --a4: not a frequency from 400 to 480 Hz with at most two decimals '481'"},
      {{"--gate", "-61"}, 2, "tonvelle: --gate: not a whole number of dBFS from -60 to 0 '-61'"},
      {{"--gate=soft"}, 2, "tonvelle: --gate: not a whole number of dBFS from -60 to 0 'soft'"},
      {{"--input", directory.File("missing.wav")}, 1, "tonvelle: " + directory.File("missing.wav") + ": No such file or directory"},
      {{"--input", notSound}, 1, "tonvelle: " + notSound + ": not a sound file (unknown format)"},
      {{"--input", single}, 1, "tonvelle: " + single + ": shorter than one block (1 samples at 8000 Hz, 1024 needed)"},
      {{"stray\n"}, 2, "tonvelle: unexpected argument $'stray\\n'"},
      {{"--bo\x1Bgus"}, 2, "tonvelle: unknown option $'--bo\\033gus' (try --help)"},
      {{"--screenshot", "x\n.jpg"}, 2, "tonvelle: --screenshot: the picture's name ends in .png ($'x\\n.jpg')"},
      {{"--view", "side\nways"}, 2, "tonvelle: --view: spectrum or needle, not $'side\\nways'"},
      {{"--pitch", "high\nest"}, 2, "tonvelle: --pitch: lowest or harmonic, not $'high\\nest'"},
      {{"--lang", "d\ne"}, 2, "tonvelle: --lang: unknown language $'d\\ne' (fr or en)"},
      {{"--input", directory.File("mis\nsing.wav")}, 1, "tonvelle: $'" + folder + "mis\\nsing.wav': No such file or directory"},
      {{"--input", singleOdd}, 1,
       "tonvelle: $'" + folder + "sin\\ngle.wav': shorter than one block (1 samples at 8000 Hz, 1024 needed)"},
  };
  // Each row is a fresh process, so no state carries from one command line to the next.
  for (const auto& row : cases) {
    const ProgramRun run = RunProgram(kTuner, row.arguments);
    // The expected message is streamed with a failed status check to show which row broke.
    EXPECT_EQ(run.status, row.status) << row.message;
    EXPECT_EQ(run.out, "");
    // Comparing with a one-element vector requires exactly one line: a raw newline in the message
    // would split it into two.
    EXPECT_EQ(LinesOf(run.err), std::vector<std::string>{row.message});
  }
  EXPECT_EQ(RunProgram(kTuner, {"--version"}).out, "tonvelle 1.1\n");
  // rfind(prefix, 0) can only match at position 0, so this is a starts-with test on the help text.
  EXPECT_EQ(RunProgram(kTuner, {"--help"}).out.rfind("Usage: tonvelle [OPTIONS]\n", 0), 0u);
  // The program's path is passed to sh as $0, so it needs no quoting inside the script. exec
  // replaces the shell, so the status is the program's own. Writes to /dev/full fail with ENOSPC.
  const ProgramRun full = RunProgram("sh", {"-c", "exec \"$0\" --help > /dev/full", kTuner});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "tonvelle: cannot write (No space left on device)\n");
}

// A second of 440 Hz in two channels at 44100 Hz, as 16-bit PCM WAV, shared by the tests that need
// a playable recording.
std::string ToneFile(const TemporaryDirectory& directory) {
  const std::string path = directory.File("a440.wav");
  WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0, 440});
  return path;
}

TEST(TunerProgram, AStopSignalClosesTheWindowAndEndsWithStatusZero) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory);
  for (int signal : {SIGTERM, SIGINT}) {
    // Once the window shows, and as soon as the program catches the signal,
    // from the first line of main on, before there is any window.
    for (const bool early : {false, true}) {
      // Output and error go to files in the temporary directory, not to pipes the test would have
      // to drain.
      BackgroundProgram tuner(kTuner, {"--input", tone}, directory.File("out"), directory.File("err"));
      if (!early) {
        // A second's wait lets the window show. In the early case the signal follows the start at
        // once, before any window can exist.
        QTest::qWait(1000);
      }
      tuner.Signal(signal);
      // Promptness is measured in the window's own test; here, slack for sanitizer builds.
      EXPECT_EQ(tuner.Wait(5), 0) << signal << (early ? " early" : "");
    }
  }
}

TEST(TunerProgram, APictureGoesUnderItsNameByteForByteAndAFailedOneIsToldInOneLine) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory);
  const std::string latin1 = directory.File("caf\xe9.png");  // not valid UTF-8
  // env -u removes XDG_RUNTIME_DIR before the program starts; the empty standard error then shows
  // no warning about it is printed.
  ProgramRun run = RunProgram("env", {"-u", "XDG_RUNTIME_DIR", kTuner, "--input", tone, "--screenshot", latin1, "--blocks", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no remark on a missing runtime directory";
  EXPECT_TRUE(std::filesystem::is_regular_file(latin1));
  // The directory holds only the tone and the picture, so no temporary file is left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.File("")), {}), 2) << "no other file";

  // A write that fails half-way leaves the picture taken before as it was, and no other file.
  const std::string before = ReadFile(latin1);
  // OnAFullDisk builds the sh arguments for a run whose file writes fail; "File too large" is the
  // text of EFBIG.
  run = RunProgram("sh", OnAFullDisk(kTuner, {"--input", tone, "--screenshot", latin1, "--blocks", "1"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tonvelle: " + latin1 + ": cannot write the picture (File too large)\n");
  // Byte-for-byte equal to the picture of the earlier run, so the failed write never touched it.
  EXPECT_EQ(ReadFile(latin1), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.File("")), {}), 2) << "no other file";

  // The needle view's picture: its scale where the design's view has its spectrum.
  const std::string needle = directory.File("needle.png");
  run = RunProgram(kTuner, {"--input", tone, "--view", "needle", "--screenshot", needle, "--blocks", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const QImage needlePicture(QString::fromStdString(needle));
  // At 883 pixels wide, column 441 is the middle (883 / 2 rounded down), the origin for the
  // columns checked below.
  ASSERT_EQ(needlePicture.size(), QSize(883, 664));
  EXPECT_EQ(needlePicture.pixel(441 - 100, 320), qRgb(0, 0, 0)) << "the scale, left of the in-tune zone";
  // 441 + 4 × 6 = 465, 24 pixels right of the middle.
  EXPECT_EQ(needlePicture.pixel(441 + 4 * 6, 320), qRgb(0, 80, 0)) << "the in-tune zone, beside the needle";
  // Its level bar: the tone at -6 dBFS, the too-quiet level marked at -30 dBFS, or at the gate given.
  const int bar = 441 - 300;
  EXPECT_EQ(needlePicture.pixel(bar + 300, 524), qRgb(255, 255, 255));
  EXPECT_EQ(needlePicture.pixel(bar + 530, 524), qRgb(0, 160, 0));
  EXPECT_EQ(needlePicture.pixel(bar + 545, 524), qRgb(0, 0, 0));
  // Same picture path: this run overwrites needle.png. With the gate at −20, column 441 turns
  // green and column 541 is white.
  run = RunProgram(kTuner, {"--input", tone, "--view", "needle", "--gate", "-20", "--screenshot", needle, "--blocks", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const QImage gatedPicture(QString::fromStdString(needle));
  EXPECT_EQ(gatedPicture.pixel(bar + 300, 524), qRgb(0, 160, 0));
  EXPECT_EQ(gatedPicture.pixel(bar + 400, 524), qRgb(255, 255, 255));
  std::filesystem::remove(needle);

  // A FIFO whose name passes the .png check must be refused before writing, with status 1 and one
  // line.
  const std::string fifo = directory.File("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  run = RunProgram(kTuner, {"--input", tone, "--screenshot", fifo, "--blocks", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tonvelle: " + fifo + ": cannot write the picture (not a regular file)\n");
}

// What the command line gives is for that run only: the next plain start is
// not left tuned to a calibration, nor in another language, view, pitch mode or gate.
// A settings folder whose name holds a newline is named in the shell's $'…'
// quoting, on one line.
TEST(TunerProgram, ADamagedSettingsFileIsToldOnceAndWhatTheCommandLineGivesIsNotWritten) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory);
  // Each folder is paired with the text expected for it in the message: the plain name, or the
  // newline written as \n.
  for (const auto& [folder, shown] : {std::pair<std::string, std::string>{"config", "config"}, {"con\nfig", "con\\nfig"}}) {
    const std::string config = directory.File(folder);
    std::filesystem::create_directories(config + "/tonvelle");
    const std::string settings = config + "/tonvelle/tonvelle.conf";
    // A line the program treats as damaged, going by the message expected below.
    WriteBytes(settings, {'w', 'i', 'n', 'd', 'o', 'w', '=', '7', '\n'});
    // XDG_CONFIG_HOME points the program at config/tonvelle/tonvelle.conf. Every option that a
    // setting can hold is given, so any save of them would change the file.
    BackgroundProgram tuner("env", {"XDG_CONFIG_HOME=" + config, kTuner, "--input", tone, "--a4", "442", "--lang", "en", "--view", "needle",
                                    "--pitch", "harmonic", "--smooth", "3", "--gate", "-20"},
                            directory.File("out"), directory.File("err"));
    QTest::qWait(1000);
    tuner.Signal(SIGTERM);
    EXPECT_EQ(tuner.Wait(5), 0);
    // A plain folder is named as is. The one with a newline is named by the whole path inside
    // $'…'.
    const std::string named = shown == folder ? settings : "$'" + directory.File(shown) + "/tonvelle/tonvelle.conf'";
    EXPECT_EQ(ReadFile(directory.File("err")), "tonvelle: " + named + ": damaged settings, ignored (the next choice rewrites them)\n");
    // The file is unchanged: neither the damaged line was rewritten nor were the command line's
    // choices saved.
    EXPECT_EQ(ReadFile(settings), "window=7\n");
  }
}

TEST(TunerProgram, ASettingsFileThatLinksToAFifoNeitherBlocksTheStartNorIsReplaced) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory);
  const std::string config = directory.File("config");
  std::filesystem::create_directories(config + "/tonvelle");
  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string settings = config + "/tonvelle/tonvelle.conf";
  // The settings path is a symbolic link to the FIFO, so reading through it would meet a FIFO with
  // no writer.
  std::filesystem::create_symlink(fifo, settings);
  BackgroundProgram tuner("env", {"XDG_CONFIG_HOME=" + config, kTuner, "--input", tone, "--a4", "442", "--lang", "en", "--view", "needle"},
                          directory.File("out"), directory.File("err"));
  QTest::qWait(1000);
  tuner.Signal(SIGTERM);
  // Status 0 within five seconds shows the start did not wait on the FIFO.
  EXPECT_EQ(tuner.Wait(5), 0);
  EXPECT_EQ(ReadFile(directory.File("err")),
            "tonvelle: " + settings + ": not a regular file, neither read nor written; the choices of this run are not kept\n");
  // The link's target is still a FIFO, not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(TunerProgram, WithoutADisplayItSaysSoInOneLine) {
  // The platform variable is saved as text, or as empty when unset, so it can be set back after
  // the run.
  const std::string platform = std::getenv("QT_QPA_PLATFORM") != nullptr ? std::getenv("QT_QPA_PLATFORM") : "";
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display != nullptr ? display : "";
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::unsetenv("DISPLAY");
  const ProgramRun run = RunProgram(kTuner, {});
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  // DISPLAY is set back only if it was there before.
  if (display != nullptr) {
    ::setenv("DISPLAY", savedDisplay.c_str(), 1);
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tonvelle: no display found; --screenshot works without one\n");
}

// The window starts in French, as the design has it, whatever the locale: only
// the flags, the preferences and --lang choose its language.
TEST(TunerProgram, TheFirstStartIsInFrenchWhateverTheLocale) {
  TemporaryDirectory directory;
  // 56 periods in each block: every block is the same, so the pictures are
  // alike whichever blocks a busy machine lets the window show.
  const std::string tone = directory.File("steady.wav");
  std::vector<std::uint8_t> samples;
  // Eight blocks of 1024 unsigned 8-bit samples. 56 whole periods per 1024 samples make every
  // block alike. Amplitude 100 around 128 keeps each sample between 28 and 228.
  for (int n = 0; n < 8 * 1024; ++n) {
    samples.push_back(static_cast<std::uint8_t>(std::lround(128 + 100 * std::sin(2 * std::numbers::pi * 56 * n / 1024))));
  }
  WriteSamplesFile(tone, samples);
  // The counter gives each start its own settings folder and picture name, so no start sees an
  // earlier one's files.
  int runs = 0;
  // The picture of a first start: a configuration directory of its own, still empty.
  const auto firstStart = [&](const std::vector<std::string>& environment, const std::vector<std::string>& options) {
    const std::string config = directory.File("config-" + std::to_string(runs));
    const std::string picture = directory.File("window-" + std::to_string(runs++) + ".png");
    // All three locale variables are removed first. The environment entries come after the
    // removals, so a case can set any of them again.
    std::vector<std::string> arguments = {"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG", "XDG_CONFIG_HOME=" + config};
    arguments.insert(arguments.end(), environment.begin(), environment.end());
    arguments.insert(arguments.end(), {kTuner, "--input", tone, "--screenshot", picture, "--blocks", "2"});
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProgramRun run = RunProgram("env", arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // Converting to RGB32 makes the comparisons independent of the pixel format the PNG was read
    // in.
    return QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
  };
  const QImage french = firstStart({}, {"--lang", "fr"});
  ASSERT_FALSE(french.isNull());
  // English must give a different picture, or equality with the French one would prove nothing.
  ASSERT_NE(firstStart({}, {"--lang", "en"}), french);
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, {"LANG=en_US.UTF-8"}, {"LC_MESSAGES=en_GB.UTF-8"}, {"LC_ALL=en_US.UTF-8"},
        {"LANG=fr_FR.UTF-8", "LC_ALL=de_DE.UTF-8"}, {"LANG=C.UTF-8"}}) {
    SCOPED_TRACE(environment.empty() ? "no locale" : environment.front());
    EXPECT_EQ(firstStart(environment, {}), french);
  }
}

TEST(TunerProgram, ThePictureOfA440HzRecordingShowsLaOnTheCentreTickAndItsReadouts) {
  TemporaryDirectory directory;
  const std::string tone = ToneFile(directory);
  const std::string picturePath = directory.File("window.png");
  const ProgramRun run = RunProgram(kTuner, {"--input", tone, "--screenshot", picturePath, "--blocks", "6"});
  ASSERT_EQ(run.status, 0) << run.err;
  const QImage picture = QImage(QString::fromStdString(picturePath)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(883, 664));

  // "La" as the ruler draws it, centred under the tick on the box's column 308.
  QImage scratch(1, 1, QImage::Format_RGB32);
  // A Canvas on a 1×1 image, used only to measure the text's extent.
  Canvas measure(scratch, [] {});
  QFont face("Liberation Sans");
  face.setPixelSize(32);
  face.setBold(true);
  measure.Font = {face, kWhite};
  const QSize extent = measure.TextExtent("La");
  QImage expected(extent, QImage::Format_RGB32);
  Canvas canvas(expected, [] {});
  canvas.Font = {face, kWhite};
  canvas.Brush.Color = kBlack;
  // The expected glyphs are white bold 32-pixel text on a black background, drawn at the origin of
  // an image exactly their size.
  canvas.TextOut(0, 0, "La");
  const int left = 64 + 308 - extent.width() / 2;
  const int top = 536 + 89 - extent.height() - 5;
  EXPECT_EQ(picture.copy(left, top, extent.width(), extent.height()), expected);
  // The pixel at column 372, row 536 must be white.
  EXPECT_EQ(picture.pixel(64 + 308, 536), qRgb(255, 255, 255));  // the tick covers the red line's top

  // The readouts as the window draws them for 440 Hz.
  TFenPrinc window(std::make_unique<ReplaySource>(tone), "https://tonvelle.example/");
  int shown = 0;
  window.OnResultsShown = [&] { ++shown; };
  window.show();
  // Waits in 10 ms steps, at most 300 times (3 seconds), until three results have been shown.
  for (int i = 0; i < 300 && shown < 3; ++i) {
    QTest::qWait(10);
  }
  // Stopping first keeps the captions from changing between the check and the grab.
  window.Stop();
  ASSERT_EQ(window.AfFreqPrecise->Caption(), "F= 440.00");
  const QImage reference = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const Label* readout : {window.AfFreqInf, window.AfFreqPrecise, window.AfFreqSup}) {
    // Each readout's rectangle must match between the program's picture and this window's grab;
    // the caption labels a failure.
    EXPECT_EQ(picture.copy(readout->geometry()), reference.copy(readout->geometry())) << readout->Caption().toStdString();
  }
  window.close();
}

}  // namespace
}  // namespace tonvelle::test
