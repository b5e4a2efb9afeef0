// The settings file, on real files: what comes back as saved, what is merged
// with another window's choices, and what is left alone and told in one line.
#include "analysis/level_gate.h"
#include "app/settings_file.h"
#include "support/run_program.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tonvelle::test {
namespace {

// The disk full for this process while it lives: the kernel refuses every
// byte it writes to a regular file (the file size limit, at 0), as a full disk
// refuses the new file a save writes. Standard error goes to a pipe meanwhile,
// which the limit leaves alone, so that what the tuner tells is kept.
class FullDisk {
public:
  FullDisk() {
    std::cerr.flush();
    ::getrlimit(RLIMIT_FSIZE, &limit_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previousAction_);
    EXPECT_EQ(::pipe2(told_, O_CLOEXEC | O_NONBLOCK), 0);
    stderr_ = ::dup(STDERR_FILENO);
    ::dup2(told_[1], STDERR_FILENO);
    rlimit full = limit_;
    full.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() { Free(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Frees the disk; what was told on standard error while it was full.
  std::string Free() {
    if (stderr_ < 0) {
      return "";
    }
    std::cerr.flush();
    ::setrlimit(RLIMIT_FSIZE, &limit_);
    ::dup2(stderr_, STDERR_FILENO);
    ::close(stderr_);
    stderr_ = -1;
    ::sigaction(SIGXFSZ, &previousAction_, nullptr);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(told_[0], buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(told_[0]);
    ::close(told_[1]);
    return text;
  }

private:
  rlimit limit_{};
  struct sigaction previousAction_ {};
  int told_[2] = {-1, -1};
  int stderr_ = -1;
};

TEST(Settings, ComeBackAsSavedAndADamagedFileIsToldOnceThenRewrittenWithTheChoice) {
  TemporaryDirectory directory;
  const std::string path = directory.File("config/tonvelle/tonvelle.conf");
  SettingsFile file(path);
  ::testing::internal::CaptureStderr();
  const WindowSettings first = file.Load();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no file yet is no damage";
  EXPECT_EQ(first.language, Language::French);
  EXPECT_EQ(first.windowFunction, 2);
  EXPECT_EQ(first.a4, 440);

  file.SaveChanges(first, {Language::English, 4, 441.5, View::Spectrum, ""});
  EXPECT_EQ(ReadFile(path), "[General]\na4=441.5\nlanguage=en\nwindow=4\n");
  const WindowSettings saved = file.Load();
  EXPECT_EQ(saved.language, Language::English);
  EXPECT_EQ(saved.windowFunction, 4);
  EXPECT_EQ(saved.a4, 441.5);

  // The view and a named source come back too; the default source is no line.
  file.SaveChanges(saved, {Language::English, 4, 441.5, View::Needle, "usb.mic-1"});
  EXPECT_EQ(ReadFile(path), "[General]\na4=441.5\ndevice=usb.mic-1\nlanguage=en\nview=needle\nwindow=4\n");
  const WindowSettings again = file.Load();
  EXPECT_EQ(again.view, View::Needle);
  EXPECT_EQ(again.device, "usb.mic-1");
  file.SaveChanges(again, {Language::English, 4, 441.5, View::Spectrum, ""});
  EXPECT_EQ(ReadFile(path), "[General]\na4=441.5\nlanguage=en\nview=spectrum\nwindow=4\n");
  // And the pitch mode and the smoothing.
  file.SaveChanges({Language::English, 4, 441.5, View::Spectrum, ""}, {Language::English, 4, 441.5, View::Spectrum, "", PitchMode::Harmonic});
  EXPECT_EQ(ReadFile(path), "[General]\na4=441.5\nlanguage=en\npitch=harmonic\nview=spectrum\nwindow=4\n");
  EXPECT_EQ(file.Load().pitch, PitchMode::Harmonic);
  file.SaveChanges({}, {.smoothing = 5});
  EXPECT_EQ(file.Load().smoothing, 5);

  for (const char* damage : {"language=de\n", "[General]\nwindow=9\n", "[General]\na4=-1\n", "a4=441.123\n",
                             "view=dial\n", "pitch=highest\n", "pitch=\n", "smooth=0\n", "smooth=65\n", "smooth=3x\n", "device=\n", "device=two words\n",
                             "gate=-61\n", "gate=1\n", "gate=-40.5\n", "gate=\n", "gate=loud\n",
                             "[Other]\nwindow=1\n", "\x01\xff[[[=\n"}) {
    WriteBytes(path, std::vector<std::uint8_t>(damage, damage + std::strlen(damage)));
    SettingsFile fresh(path);  // a run that has chosen nothing yet
    ::testing::internal::CaptureStderr();
    const WindowSettings ignored = fresh.Load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tonvelle: " + path + ": damaged settings, ignored (the next choice rewrites them)\n")
        << damage;
    EXPECT_EQ(ignored.windowFunction, 2) << damage;
    ::testing::internal::CaptureStderr();
    fresh.SaveChanges(ignored, {Language::French, 3, 440, View::Spectrum, ""});
    EXPECT_EQ(fresh.Load().windowFunction, 3) << damage;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << damage;
    EXPECT_EQ(ReadFile(path), "[General]\nwindow=3\n") << damage;
  }
}

// Each view's own pitch mode and no gate are no line at all: a file of the
// first start's pitch and sensitivity is one that the version before reads,
// and its "pitch=lowest" or "pitch=harmonic" still means that mode in every
// view. A gate comes back as chosen.
TEST(Settings, EachViewsOwnPitchAndNoGateAreNoLineAndAPitchOfTheVersionBeforeKeepsItsMeaning) {
  TemporaryDirectory directory;
  const std::string path = directory.File("tonvelle.conf");
  const WindowSettings first = SettingsFile(path).Load();
  EXPECT_EQ(first.pitch, std::nullopt);
  EXPECT_EQ(first.gate, std::nullopt);
  EXPECT_EQ(first.PitchInForce(), PitchMode::Lowest) << "the design's view";
  EXPECT_EQ(WindowSettings{.view = View::Needle}.PitchInForce(), PitchMode::Harmonic);

  for (const auto& [line, mode] : {std::pair{"pitch=lowest\n", PitchMode::Lowest}, std::pair{"pitch=harmonic\n", PitchMode::Harmonic}}) {
    SCOPED_TRACE(line);
    WriteBytes(path, std::vector<std::uint8_t>(line, line + std::strlen(line)));
    WindowSettings saved = SettingsFile(path).Load();
    EXPECT_EQ(saved.pitch, mode);
    for (const View view : {View::Spectrum, View::Needle}) {
      saved.view = view;
      EXPECT_EQ(saved.PitchInForce(), mode);
    }
  }

  std::remove(path.c_str());
  SettingsFile file(path);
  WindowSettings shown = file.Load();
  const auto choose = [&](const std::function<void(WindowSettings&)>& change) {
    WindowSettings chosen = shown;
    change(chosen);
    file.SaveChanges(shown, chosen);
    shown = chosen;
    return ReadFile(path);
  };
  EXPECT_EQ(choose([](WindowSettings& s) { s.view = View::Needle; }), "[General]\nview=needle\n");
  EXPECT_EQ(choose([](WindowSettings& s) { s.pitch = PitchMode::Lowest; }), "[General]\npitch=lowest\nview=needle\n");
  EXPECT_EQ(file.Load().pitch, PitchMode::Lowest);
  EXPECT_EQ(choose([](WindowSettings& s) { s.pitch = std::nullopt; }), "[General]\nview=needle\n");
  EXPECT_EQ(file.Load().pitch, std::nullopt);
  EXPECT_EQ(choose([](WindowSettings& s) { s.gate = -40; }), "[General]\ngate=-40\nview=needle\n");
  EXPECT_EQ(file.Load().gate, -40);
  EXPECT_EQ(choose([](WindowSettings& s) { s.gate = kLowestGate; }), "[General]\ngate=-60\nview=needle\n");
  EXPECT_EQ(file.Load(), shown);
  EXPECT_EQ(choose([](WindowSettings& s) { s.gate = std::nullopt; }), "[General]\nview=needle\n");
  EXPECT_EQ(file.Load(), shown);
}

// Two windows at once each save only what their player chose, into the file as
// it is when they save; a language given on the command line is no choice.
TEST(Settings, OnlyWhatWasChosenIsSavedMergedWithTheFileAsItIsNow) {
  TemporaryDirectory directory;
  const std::string path = directory.File("tonvelle.conf");
  SettingsFile a(path);
  SettingsFile b(path);
  const WindowSettings startA = a.Load();
  const WindowSettings startB = b.Load();
  a.SaveChanges(startA, {Language::French, 4, 440, View::Spectrum, ""});  // A chooses Blackman
  b.SaveChanges(startB, {Language::English, 2, 440, View::Spectrum, ""});   // B, which still shows Hanning, switches to English
  EXPECT_EQ(ReadFile(path), "[General]\nlanguage=en\nwindow=4\n");

  const WindowSettings runInEnglish{Language::English, 4, 440, View::Spectrum, ""};  // as with --lang en
  a.SaveChanges(runInEnglish, {Language::English, 1, 440, View::Spectrum, ""});
  EXPECT_EQ(ReadFile(path), "[General]\nlanguage=en\nwindow=1\n");
  std::remove(path.c_str());
  a.SaveChanges(runInEnglish, {Language::English, 3, 440, View::Spectrum, ""});
  EXPECT_EQ(ReadFile(path), "[General]\nwindow=3\n") << "the language of the run was never chosen";

  // Written by hand: spaces around "=", comments, no section.
  WriteBytes(path, std::vector<std::uint8_t>{'#', ' ', 'm', 'i', 'n', 'e', '\n', 'a', '4', ' ', '=', ' ', '4', '4', '2', '\n'});
  EXPECT_EQ(SettingsFile(path).Load().a4, 442);
  a.SaveChanges(startA, {Language::French, 4, 440, View::Spectrum, ""});
  EXPECT_EQ(ReadFile(path), "[General]\na4=442\nwindow=4\n");
}

// A link to a regular file is followed, and stays a link. What is not a
// regular file, or is far too large for settings, is neither read (the start
// never blocks on a FIFO) nor replaced, in one line; the run's choices still hold.
TEST(Settings, WhatIsNotARegularFileOrIsTooLargeIsLeftAsItIs) {
  TemporaryDirectory directory;
  const std::string kept = directory.File("repository/tonvelle.conf");
  std::filesystem::create_directories(directory.File("repository"));
  WriteBytes(kept, {'w', 'i', 'n', 'd', 'o', 'w', '=', '1', '\n'});
  const std::string linked = directory.File("config/tonvelle.conf");
  std::filesystem::create_directories(directory.File("config"));
  std::filesystem::create_symlink(kept, linked);
  SettingsFile followed(linked);
  const WindowSettings start = followed.Load();
  EXPECT_EQ(start.windowFunction, 1);
  followed.SaveChanges(start, {Language::French, 4, 440, View::Spectrum, ""});
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
  EXPECT_EQ(ReadFile(kept), "[General]\nwindow=4\n");
  // A link whose file is not there yet is followed too: the file is made where it leads.
  std::filesystem::remove(kept);
  followed.SaveChanges({Language::French, 4, 440, View::Spectrum, ""}, {Language::English, 4, 440, View::Spectrum, ""});
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
  EXPECT_EQ(ReadFile(kept), "[General]\nlanguage=en\nwindow=4\n") << "a missing file gets all the run chose";

  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string toFifo = directory.File("fifo.conf");
  std::filesystem::create_symlink(fifo, toFifo);
  const std::string large = directory.File("large.conf");
  WriteBytes(large, {'w', 'i', 'n', 'd', 'o', 'w', '=', '1', '\n'});
  std::filesystem::resize_file(large, 100 * 1024 * 1024);
  const std::pair<std::string, std::string> cases[] = {
      {toFifo, "not a regular file, neither read nor written"},
      {large, "too large for settings (104857600 bytes), neither read nor written"},
  };
  for (const auto& [path, why] : cases) {
    SettingsFile file(path);
    ::testing::internal::CaptureStderr();
    const WindowSettings first = file.Load();
    file.SaveChanges(first, {Language::English, 0, 440, View::Spectrum, ""});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tonvelle: " + path + ": " + why + "; the choices of this run are not kept\n");
    EXPECT_EQ(first.windowFunction, 2);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(std::filesystem::file_size(large), 100u * 1024 * 1024);
}

TEST(Settings, AFileThatCannotBeReadOrWrittenIsToldOnceAndLeftAsItIs) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not hold for root";
  }
  TemporaryDirectory directory;
  const std::string path = directory.File("tonvelle.conf");
  WriteBytes(path, {'w', 'i', 'n', 'd', 'o', 'w', '=', '1', '\n'});
  ::chmod(path.c_str(), 0);
  SettingsFile file(path);
  ::testing::internal::CaptureStderr();
  const WindowSettings first = file.Load();
  file.SaveChanges(first, {Language::English, 0, 440, View::Spectrum, ""});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonvelle: " + path + ": cannot read the settings (Permission denied); the choices of this run are not kept\n");
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadFile(path), "window=1\n");

  // One its owner made read-only is read, and left as it is.
  ::chmod(path.c_str(), 0400);
  SettingsFile frozen(path);
  ::testing::internal::CaptureStderr();
  const WindowSettings kept = frozen.Load();
  frozen.SaveChanges(kept, {Language::English, 1, 440, View::Spectrum, ""});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonvelle: " + path + ": cannot write the settings (Permission denied)\n");
  EXPECT_EQ(ReadFile(path), "window=1\n");
}

// A file made read-only is read and left as it is, whoever runs the tuner:
// root passes every access check, but the file's mode bits hold for it too,
// those of the class it is in (the owner, the group, the others).
TEST(Settings, AReadOnlyFileIsLeftAsItIsByRootToo) {
  enum class Owner { Us, AnotherInOurGroup, Another };
  struct Case {
    const char* what;
    Owner owner;
    mode_t mode;
    bool written;
  };
  const Case cases[] = {
      {"ours, read-only", Owner::Us, 0400, false},
      {"ours, read-only for all", Owner::Us, 0444, false},
      {"ours, writable by all but us", Owner::Us, 0466, false},
      {"ours, writable", Owner::Us, 0600, true},
      {"another's in our group, writable by its group", Owner::AnotherInOurGroup, 0460, true},
      {"another's in our group, writable by its owner and the others", Owner::AnotherInOurGroup, 0646, false},
      {"another's, writable by all", Owner::Another, 0666, true},
      {"another's, writable by its owner and its group", Owner::Another, 0664, false},
  };
  TemporaryDirectory directory;
  const std::string path = directory.File("tonvelle.conf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != Owner::Us && ::geteuid() != 0) {
      continue;  // only root can give a file to another
    }
    std::filesystem::remove(path);
    WriteBytes(path, {'w', 'i', 'n', 'd', 'o', 'w', '=', '1', '\n'});
    constexpr uid_t kAnother = 65534;
    if (c.owner != Owner::Us) {
      ASSERT_EQ(::chown(path.c_str(), kAnother, c.owner == Owner::Another ? kAnother : ::getegid()), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    SettingsFile file(path);
    ::testing::internal::CaptureStderr();
    const WindowSettings kept = file.Load();
    EXPECT_EQ(kept.windowFunction, 1);
    file.SaveChanges(kept, {.windowFunction = 4});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              c.written ? "" : "tonvelle: " + path + ": cannot write the settings (Permission denied)\n");
    EXPECT_EQ(ReadFile(path), c.written ? "[General]\nwindow=4\n" : "window=1\n");
  }
}

// What the player chose while the file could not be written is written at the
// next write that succeeds, merged with what another window wrote meanwhile;
// each spell of failures is told in one line.
TEST(Settings, ChoicesMadeWhileWritingFailsAreWrittenAtTheNextWriteThatSucceeds) {
  TemporaryDirectory directory;
  const std::string path = directory.File("tonvelle.conf");
  SettingsFile file(path);
  SettingsFile other(path);  // another window's
  WindowSettings shown = file.Load();
  const auto choose = [&](const WindowSettings& next) {
    file.SaveChanges(shown, next);
    shown = next;
  };
  WindowSettings english = shown;
  english.language = Language::English;
  choose(english);
  ASSERT_EQ(ReadFile(path), "[General]\nlanguage=en\n");

  // The disk fills: two choices, one line, the file as it was.
  {
    FullDisk disk;
    WindowSettings hamming = shown;
    hamming.windowFunction = 3;
    choose(hamming);
    WindowSettings needle = shown;
    needle.view = View::Needle;
    choose(needle);
    EXPECT_EQ(disk.Free(), "tonvelle: " + path + ": cannot write the settings (File too large)\n");
  }
  EXPECT_EQ(ReadFile(path), "[General]\nlanguage=en\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.File("")), {}), 1) << "nothing left beside it";
  // Freed: another window saves, then the player chooses French.
  other.SaveChanges({}, {.smoothing = 5});
  WindowSettings french = shown;
  french.language = Language::French;
  choose(french);
  EXPECT_EQ(ReadFile(path), "[General]\nlanguage=fr\nsmooth=5\nview=needle\nwindow=3\n");
  const WindowSettings next = SettingsFile(path).Load();
  EXPECT_EQ(next.windowFunction, 3);
  EXPECT_EQ(next.view, View::Needle);

  // Made read-only, then writable again: the language chosen meanwhile is
  // written with the next choice, and the file says what the window shows.
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  english = shown;
  english.language = Language::English;
  ::testing::internal::CaptureStderr();
  choose(english);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonvelle: " + path + ": cannot write the settings (Permission denied)\n")
      << "a new spell of failures is told again";
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  WindowSettings blackman = shown;
  blackman.windowFunction = 4;
  choose(blackman);
  EXPECT_EQ(ReadFile(path), "[General]\nlanguage=en\nsmooth=5\nview=needle\nwindow=4\n");
  EXPECT_EQ(SettingsFile(path).Load().language, Language::English);
}

}  // namespace
}  // namespace tonvelle::test
