// Parsing the command line of tonvelle-analyse: "--name value" or "--name=value".
#include "tools/options.h"

#include "analysis/calibration_text.h"
#include "analysis/level_gate.h"
#include "analysis/pitch_smoothing.h"
#include "base/message_name.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace tonvelle {

// The help that main prints for --help or -h. The parsing below enforces the combinations it
// describes: --device, --blocks and --smooth go only with --live, --chart and --notes take one
// FILE each, and - may be given at most once.
const char* const kAnalyseUsage =
    "Usage: tonvelle-analyse [OPTIONS] FILE...\n"
    "       tonvelle-analyse --chart OUT.svg|OUT.png [OPTIONS] FILE\n"
    "       tonvelle-analyse --live [--device NAME] [--blocks N] [OPTIONS]\n"
    "       tonvelle-analyse --list-devices\n"
    "Finds the pitch of recordings, or of the live sound input, block after block\n"
    "(1024 samples at 8000 Hz, 128 ms) as the Tonvelle tuner does, and prints one\n"
    "result per block: the nearest note and how many cents the sound is off it.\n"
    "\n"
    "  FILE...              sound files (WAV, FLAC, Ogg, AIFF...), in order, or -\n"
    "                       for raw input on standard input\n"
    "  --raw                FILE is raw unsigned 8-bit mono at 8000 samples/s\n"
    "  -j, --jobs N         analyse up to N files at once (default: one per core)\n"
    "  --chart OUT          draw the intonation chart of FILE into OUT.svg or\n"
    "                       OUT.png instead of printing the blocks\n"
    "  --notes              print the held notes of FILE in playing order: start,\n"
    "                       end, note, median cents, spread, share in tune\n"
    "  --a4 HZ              the frequency of A4, 400 to 480 (default: 440)\n"
    "  --pitch lowest|harmonic\n"
    "                       the pitch of the lowest spectral line (default), or\n"
    "                       the fundamental of the harmonics: the right octave on\n"
    "                       low strings and voices, and on quieter sound\n"
    "  --gate DBFS          give no pitch to a block whose peak is below DBFS,\n"
    "                       -60 to 0, for a noisy room; such a block is too quiet\n"
    "                       (default: none, every level; too quiet below -30)\n"
    "  --live               analyse the sound input until Ctrl-C (on a terminal,\n"
    "                       one line redrawn in place, with a needle bar)\n"
    "  --device NAME        with --live: the sound source to listen to (default:\n"
    "                       the system's default input)\n"
    "  --blocks N           with --live: stop after N blocks\n"
    "  --smooth N           with --live: show the median pitch of the last N usable\n"
    "                       blocks (default: 1, each block's own)\n"
    "  --list-devices       list the sound sources and exit\n"
    "  --window NAME        none (aucune), bartlett, hanning, hamming, blackman,\n"
    "                       or 0-4 (default: hanning)\n"
    "  --lang fr|en         language of the note names and texts (default: the\n"
    "                       locale's: fr where it is French, otherwise en)\n"
    "  --format text|csv|json|jsonl\n"
    "                       output format (default: text); json is one document,\n"
    "                       jsonl one object per line\n"
    "  --quiet              no progress line on a terminal\n"
    "  --verbose            also tell how many samples after each file's last\n"
    "                       whole block were left out\n"
    "  --file-names         name the file in every result, as with several files\n"
    "  --                   end of the options: every argument after it is a FILE\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 if a recording cannot be read or the results\n"
    "cannot be written, 2 on a bad command line.\n";

namespace {

// Every window function by its name or its index, and "aucune", the French
// name of none in the window's list: choice c is window function (c - 1) / 2,
// "aucune" none.
constexpr auto kWindowChoices = [] {
  constexpr std::array<std::string_view, kWindowCount> kIndexes = {"0", "1", "2", "3", "4"};
  // There is one slot for "aucune", then a name and an index for each function, so five functions
  // make eleven choices. Choice 0 gives window 0, just as choice 1, the first name, does.
  std::array<std::string_view, 2 * kWindowCount + 1> choices{};
  choices[0] = "aucune";
  // Each function fills two adjacent slots, its name and then its index. For i = 2 these are slots
  // 5 and 6, and (c - 1) / 2 maps both back to 2.
  for (int i = 0; i < kWindowCount; ++i) {
    choices[1 + 2 * i] = kWindowFunctions.Names()[i];
    choices[2 + 2 * i] = kIndexes[i];
  }
  return choices;
}();

// The window functions as the messages list them: by name, then "0-4".
constexpr auto kWindowsListed = [] {
  // Used only in the error message. It shows the names and then "0-4" in place of every index
  // spelling.
  std::array<std::string_view, kWindowCount + 1> listed{};
  std::copy(kWindowFunctions.Names().begin(), kWindowFunctions.Names().end(), listed.begin());
  listed[kWindowCount] = "0-4";
  return listed;
}();

}  // namespace

// The first variable that is set and not empty decides alone. So LC_ALL=de_DE gives English even
// when LANG is fr_FR.
Language LocaleLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
      continue;
    }
    // The language is the locale's name up to its territory, code set or
    // modifier: fr, fr_CA.UTF-8, fr@euro, but not frr_DE (North Frisian).
    const std::string_view name(value);
    // When there is no separator, find_first_of returns npos and substr keeps the whole name. So
    // "fr" stays "fr", "fr_CA.UTF-8" gives "fr", and "C" gives "C", which is English.
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return kLanguages.Named(language) == Language::French ? Language::French : Language::English;
  }
  return Language::English;
}

// The arguments are read in a single pass, in the order given. A repeated option overwrites the
// earlier one, while FILEs accumulate. The checks on how options combine run only after the pass,
// so the order of the options does not matter to them.
AnalyseOptions ParseAnalyseOptions(const std::vector<std::string>& arguments) {
  AnalyseOptions options;
  // Kept apart from options.language so that the locale is consulted only when --lang was not
  // given.
  std::optional<Language> language;  // as --lang gives it
  std::optional<std::string> firstOther;  // the first argument that --list-devices cannot go with
  CommandLine line(arguments);
  while (line.Next()) {
    const std::string& name = line.Name();
    // This records the first argument, option or FILE, that --list-devices does not tolerate. An
    // unknown option throws further down before this value is used, so for example "--list-devices
    // --live" reports "--live".
    if (!firstOther && name != "--list-devices" && name != "--help" && name != "-h" && name != "--version") {
      firstOther = name;
    }
    // Anything that CommandLine does not mark as an option is a FILE, kept in the order given.
    if (!line.IsOption()) {
      options.files.push_back(name);
    } else if (name == "--raw") {
      line.NoValue();
      options.raw = true;
    } else if (name == "--live") {
      line.NoValue();
      options.live = true;
    } else if (name == "--list-devices") {
      line.NoValue();
      options.listDevices = true;
    } else if (name == "--device") {
      options.device = line.NonEmptyValue("source name");
    } else if (name == "--blocks") {
      options.blocks = line.CountValue();
    } else if (name == "--smooth") {
      // A larger count is lowered to kLongestSmoothing rather than refused.
      options.smooth = std::min<long long>(line.CountValue(), kLongestSmoothing);
    } else if (name == "--help" || name == "-h") {
      line.NoValue();
      options.help = true;
    } else if (name == "--version") {
      line.NoValue();
      options.version = true;
    } else if (name == "--window") {
      const std::size_t choice = line.ChoiceValue(kWindowChoices, "window", Alternatives(kWindowsListed));
      // Choice 0 is handled apart because choice - 1 on this unsigned value would wrap around. The
      // third name, at choice 5, and "2", at choice 6, both give window 2.
      options.window = choice == 0 ? 0 : static_cast<std::int32_t>((choice - 1) / 2);
    } else if (name == "--lang") {
      // The choice's index is cast straight to the enum, so the names in kLanguages must be listed
      // in the enum's order. The same holds for the format and the pitch mode below.
      language = static_cast<Language>(line.ChoiceValue(kLanguages.Names(), "language"));
    } else if (name == "--format") {
      options.format = static_cast<OutputFormat>(line.ChoiceValue(kOutputFormats.Names(), "format"));
    } else if (name == "--a4") {
      options.a4 = line.ReadValue(CalibrationOf, CalibrationForm());
    } else if (name == "--pitch") {
      options.pitch = static_cast<PitchMode>(line.ChoiceValue(kPitchModes.Names(), "pitch mode"));
    } else if (name == "--gate") {
      options.gate = line.ReadValue(GateOf, GateForm());
    } else if (name == "--jobs" || name == "-j") {
      // Capped at 1024 files analysed at once.
      options.jobs = static_cast<unsigned>(std::min(line.CountValue(), 1024LL));
    } else if (name == "--quiet") {
      line.NoValue();
      options.quiet = true;
    } else if (name == "--verbose") {
      line.NoValue();
      options.verbose = true;
    } else if (name == "--file-names") {
      line.NoValue();
      options.fileNames = true;
    } else if (name == "--notes") {
      line.NoValue();
      options.notes = true;
    } else if (name == "--chart") {
      options.chart = line.NonEmptyValue("file name");
      // The extension is checked at once and case-sensitively, so "out.SVG" is refused.
      if (!options.chart.ends_with(".svg") && !options.chart.ends_with(".png")) {
        throw UsageError("--chart: the picture's name ends in .svg or .png (" + MessageQuoted(options.chart) + ")");
      }
    } else {
      throw line.UnknownOption();
    }
  }
  // Resolved before the early returns, so that every returned set of options carries a language,
  // --help included.
  options.language = language ? *language : LocaleLanguage();
  // Help and version skip every check on combinations: "--help --live a.wav" returns without an
  // error.
  if (options.help || options.version) {
    return options;
  }
  if (options.listDevices) {
    if (firstOther) {
      throw UsageError("--list-devices goes alone (" + MessageQuoted(*firstOther) + " given with it)");
    }
    return options;
  }
  // With --live, formatting options such as --format, --window and --a4 are still allowed.
  if (options.live) {
    if (!options.files.empty() || options.raw || !options.chart.empty() || options.notes) {
      throw UsageError("--live reads the sound input: give no FILE, no --raw, no --chart and no --notes");
    }
  } else if (!options.device.empty() || options.blocks != 0 || options.smooth != 1) {
    throw UsageError(std::string(!options.device.empty() ? "--device" : options.blocks != 0 ? "--blocks" : "--smooth") +
                     " goes with --live");
  } else if (options.files.empty()) {
    throw UsageError("no FILE given");
  } else if (!options.chart.empty() && options.files.size() > 1) {
    throw UsageError("--chart draws one FILE, not " + std::to_string(options.files.size()));
  } else if (options.notes && (options.files.size() > 1 || !options.chart.empty())) {
    throw UsageError("--notes reads one FILE, without --chart");
  } else if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
    throw UsageError("standard input (-) can be read only once");
  }
  return options;
}

}  // namespace tonvelle
