// Reading and writing the settings file, every value checked: the file is the
// user's to edit, and nothing in it may take the window outside what it can
// show. It is INI as Qt writes it ("[General]", then "key=value" lines), read
// without blocking and written whole beside itself, then renamed into place.
#include "app/settings_file.h"

#include "analysis/calibration_text.h"
#include "analysis/level_gate.h"
#include "analysis/pitch_mode.h"
#include "analysis/pitch_smoothing.h"
#include "analysis/window_functions.h"
#include "app/view.h"
#include "base/file_descriptor.h"
#include "base/message_name.h"
#include "base/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tonvelle {

namespace {

void Tell(const std::string& path, const std::string& what) {
  std::cerr << "tonvelle: " << MessageName(path) << ": " << what << "\n";
}

// What reading the file found.
struct Contents {
  enum class State { Missing, Sound, Damaged, LeftAlone } state = State::Missing;
  std::map<std::string, std::string> values;  // of a sound file, each checked
  std::string why;                            // why a file is left alone
  bool modeLetsUsWrite = true;                // of a file that is there
};

// Whether the process is in `group`, as its own group or a supplementary one.
bool InGroup(gid_t group) {
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  return group == ::getegid() || std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether the file's mode bits give this process the right to write it: the
// owner's, the group's or the others' bits, whichever class it is in. Root
// passes every access check, but a settings file made read-only stays so for
// root as well.
bool ModeLetsUsWrite(const struct stat& status) {
  if (status.st_uid == ::geteuid()) {
    return (status.st_mode & S_IWUSR) != 0;
  }
  if (InGroup(status.st_gid)) {
    return (status.st_mode & S_IWGRP) != 0;
  }
  return (status.st_mode & S_IWOTH) != 0;
}

// A smoothing as the file writes it: 1 to kLongestSmoothing blocks, in digits.
std::optional<int> SmoothingOf(const std::string& value) {
  int blocks = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), blocks);
  if (error != std::errc() || end != value.data() + value.size() || blocks < 1 || blocks > kLongestSmoothing) {
    return std::nullopt;
  }
  return blocks;
}

bool SoundValue(const std::string& key, const std::string& value) {
  if (key == "language") {
    return kLanguages.Named(value).has_value();
  }
  if (key == "window") {
    return value.size() == 1 && value[0] >= '0' && value[0] < '0' + kWindowCount;
  }
  if (key == "view") {
    return kViews.Named(value).has_value();
  }
  if (key == "smooth") {
    return SmoothingOf(value).has_value();
  }
  if (key == "pitch") {
    return kPitchModes.Named(value).has_value();
  }
  if (key == "gate") {
    return GateOf(value).has_value();
  }
  if (key == "device") {
    // A sound server's source name: printable, without blanks.
    return !value.empty() && value.size() <= 255 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c <= '~'; });
  }
  return key == "a4" && CalibrationOf(value).has_value();
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The values of an INI text; nothing if it holds anything that no run writes.
std::optional<std::map<std::string, std::string>> Parse(const std::string& text) {
  std::map<std::string, std::string> values;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    line = Trimmed(line);
    // Blank lines, comments and the section Qt writes, as a hand may have left them.
    if (line.empty() || line[0] == ';' || line[0] == '#' || line == "[General]") {
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      return std::nullopt;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    if (!SoundValue(key, value)) {
      return std::nullopt;
    }
    values[key] = value;
  }
  if (values.empty()) {
    return std::nullopt;
  }
  return values;
}

// Reads the file without ever blocking on it: a FIFO or a device behind the
// name is left alone, and so is anything larger than settings can be.
Contents Read(const std::string& path) {
  Contents contents;
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen()) {
    if (errno == ENOENT) {
      return contents;
    }
    contents.state = Contents::State::LeftAlone;
    contents.why = std::string("cannot read the settings (") + std::strerror(errno) + ")";
    return contents;
  }
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    contents.state = Contents::State::LeftAlone;
    contents.why = "not a regular file, neither read nor written";
    return contents;
  }
  if (status.st_size > SettingsFile::kLargest) {
    contents.state = Contents::State::LeftAlone;
    contents.why = "too large for settings (" + std::to_string(status.st_size) + " bytes), neither read nor written";
    return contents;
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  const ssize_t got = ReadUpTo(file.Get(), text.data(), text.size());
  if (got < 0) {
    contents.state = Contents::State::LeftAlone;
    contents.why = std::string("cannot read the settings (") + std::strerror(errno) + ")";
    return contents;
  }
  text.resize(static_cast<std::size_t>(got));
  contents.modeLetsUsWrite = ModeLetsUsWrite(status);
  const auto values = Parse(text);
  contents.state = values ? Contents::State::Sound : Contents::State::Damaged;
  contents.values = values.value_or(std::map<std::string, std::string>{});
  return contents;
}

// The settings file's directory, locked while a save reads and rewrites the
// file, so that two windows saving at once both keep what they chose. A lock
// that does not come within half a second (a window stopped in a save) is not
// waited for.
class DirectoryLock {
public:
  explicit DirectoryLock(const std::string& directory)
      : directory_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    for (int attempt = 0; attempt < 50 && directory_.IsOpen(); ++attempt) {
      if (::flock(directory_.Get(), LOCK_EX | LOCK_NB) == 0) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

private:
  FileDescriptor directory_;  // closing it releases the lock
};

}  // namespace

std::string SettingsFile::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    return std::string(config) + "/tonvelle/tonvelle.conf";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : "/";
  }
  return std::string(home) + "/.config/tonvelle/tonvelle.conf";
}

WindowSettings SettingsFile::Load() {
  const Contents contents = Read(path_);
  WindowSettings settings;
  switch (contents.state) {
    case Contents::State::Missing:
      break;
    case Contents::State::LeftAlone:
      Tell(path_, contents.why + "; the choices of this run are not kept");
      leftAlone_ = true;
      break;
    case Contents::State::Damaged:
      Tell(path_, "damaged settings, ignored (the next choice rewrites them)");
      break;
    case Contents::State::Sound:
      for (const auto& [key, value] : contents.values) {
        if (key == "language") {
          settings.language = *kLanguages.Named(value);
        } else if (key == "window") {
          settings.windowFunction = value[0] - '0';
        } else if (key == "view") {
          settings.view = *kViews.Named(value);
        } else if (key == "smooth") {
          settings.smoothing = *SmoothingOf(value);
        } else if (key == "pitch") {
          settings.pitch = *kPitchModes.Named(value);
        } else if (key == "gate") {
          settings.gate = *GateOf(value);
        } else if (key == "device") {
          settings.device = value;
        } else {
          settings.a4 = *CalibrationOf(value);
        }
      }
      break;
  }
  return settings;
}

void SettingsFile::SaveChanges(const WindowSettings& before, const WindowSettings& after) {
  if (leftAlone_) {
    return;
  }
  std::map<std::string, std::string> changes;
  if (after.language != before.language) {
    changes["language"] = kLanguages.NameOf(after.language);
  }
  if (after.windowFunction != before.windowFunction) {
    changes["window"] = std::to_string(after.windowFunction);
  }
  if (after.a4 != before.a4) {
    changes["a4"] = CalibrationText(after.a4);
  }
  if (after.view != before.view) {
    changes["view"] = kViews.NameOf(after.view);
  }
  if (after.smoothing != before.smoothing) {
    changes["smooth"] = std::to_string(after.smoothing);
  }
  // Each view's own pitch mode and no gate are no line at all, so that the
  // versions before, which know neither, still read the file; "pitch=lowest"
  // and "pitch=harmonic" keep their meaning, one mode for every view.
  if (after.pitch != before.pitch) {
    changes["pitch"] = after.pitch ? std::string(kPitchModes.NameOf(*after.pitch)) : "";
  }
  if (after.gate != before.gate) {
    changes["gate"] = after.gate ? std::to_string(*after.gate) : "";
  }
  if (after.device != before.device) {
    changes["device"] = after.device;  // empty: the default input, also no line
  }
  if (changes.empty()) {
    return;
  }

  for (const auto& [key, value] : changes) {
    chosen_[key] = value;
    unsaved_[key] = value;
  }

  const std::string directory = std::filesystem::path(path_).parent_path().string();
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  const DirectoryLock lock(directory);
  Contents now = Read(path_);
  std::string reason;
  bool saved = now.state != Contents::State::LeftAlone && now.modeLetsUsWrite;
  if (saved) {
    // Into a sound file goes what was chosen since the last write that
    // succeeded (another window may have saved other keys since); a damaged or
    // missing one is written anew with everything this run chose.
    for (const auto& [key, value] : now.state == Contents::State::Sound ? unsaved_ : chosen_) {
      if (value.empty()) {
        now.values.erase(key);
      } else {
        now.values[key] = value;
      }
    }
    std::string text = "[General]\n";
    for (const auto& [key, value] : now.values) {
      text += key + "=" + value + "\n";
    }
    saved = WriteWholeFile(path_, text.data(), text.size(), reason);
  } else {
    reason = now.state == Contents::State::LeftAlone ? now.why : std::strerror(EACCES);
  }
  if (saved) {
    unsaved_.clear();
    failureTold_ = false;
  } else if (!failureTold_) {
    Tell(path_, "cannot write the settings (" + reason + ")");
    failureTold_ = true;
  }
}

}  // namespace tonvelle
