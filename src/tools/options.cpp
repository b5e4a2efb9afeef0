// Parsing the command line of tonvelle-analyse: "--name value" or "--name=value".
#include "tools/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace tonvelle {

const char* const kAnalyseUsage =
    "Usage: tonvelle-analyse [OPTIONS] FILE\n"
    "       tonvelle-analyse --live [--device NAME] [--blocks N] [OPTIONS]\n"
    "       tonvelle-analyse --list-devices\n"
    "Finds the pitch of a recording, or of the live sound input, block after block\n"
    "(1024 samples at 8000 Hz, 128 ms) as the Tonvelle tuner does, and prints one\n"
    "result per block.\n"
    "\n"
    "  FILE                 a sound file (WAV, FLAC, Ogg, AIFF...), or - for raw\n"
    "                       input on standard input\n"
    "  --raw                FILE is raw unsigned 8-bit mono at 8000 samples/s\n"
    "  --live               analyse the sound input until Ctrl-C\n"
    "  --device NAME        with --live: the sound source to listen to (default:\n"
    "                       the system's default input)\n"
    "  --blocks N           with --live: stop after N blocks\n"
    "  --list-devices       list the sound sources and exit\n"
    "  --window NAME        none (aucune), bartlett, hanning, hamming, blackman,\n"
    "                       or 0-4 (default: hanning)\n"
    "  --lang fr|en         language of the note names and texts (default: fr)\n"
    "  --format text|csv|json\n"
    "                       output format (default: text)\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 if the recording cannot be read, 2 on a bad\n"
    "command line.\n";

namespace {

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

template <typename Value>
struct Choice {
  std::string_view name;
  Value value;
};

// The value named `text`, in any letter case; otherwise a UsageError that names
// the option and lists the choices.
template <typename Value, std::size_t N>
Value Choose(const std::string& text, const std::array<Choice<Value>, N>& choices, const std::string& option,
             const std::string& what, const std::string& listed) {
  const std::string name = Lowercase(text);
  for (const Choice<Value>& choice : choices) {
    if (choice.name == name) {
      return choice.value;
    }
  }
  throw UsageError(option + ": unknown " + what + " '" + text + "' (" + listed + ")");
}

constexpr std::array<Choice<std::int32_t>, 11> kWindows = {{
    {"aucune", 0}, {"none", 0}, {"0", 0}, {"bartlett", 1}, {"1", 1}, {"hanning", 2},
    {"2", 2}, {"hamming", 3}, {"3", 3}, {"blackman", 4}, {"4", 4},
}};
constexpr std::array<Choice<Language>, 2> kLanguages = {{{"fr", Language::French}, {"en", Language::English}}};
constexpr std::array<Choice<OutputFormat>, 3> kFormats = {
    {{"text", OutputFormat::Text}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}}};

}  // namespace

AnalyseOptions ParseAnalyseOptions(const std::vector<std::string>& arguments) {
  AnalyseOptions options;
  bool haveFile = false;
  std::optional<std::string> firstOther;  // the first argument that --list-devices cannot go with
  CommandLine line(arguments);
  while (line.Next()) {
    const std::string& name = line.Name();
    if (!firstOther && name != "--list-devices" && name != "--help" && name != "-h" && name != "--version") {
      firstOther = name;
    }
    if (!line.IsOption()) {
      if (haveFile) {
        throw UsageError("only one FILE may be given ('" + options.file + "' and '" + name + "')");
      }
      options.file = name;
      haveFile = true;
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
      options.device = line.Value();
    } else if (name == "--blocks") {
      options.blocks = line.CountValue();
    } else if (name == "--help" || name == "-h") {
      line.NoValue();
      options.help = true;
    } else if (name == "--version") {
      line.NoValue();
      options.version = true;
    } else if (name == "--window") {
      options.window = Choose(line.Value(), kWindows, name, "window", "none, bartlett, hanning, hamming, blackman or 0-4");
    } else if (name == "--lang") {
      options.language = Choose(line.Value(), kLanguages, name, "language", "fr or en");
    } else if (name == "--format") {
      options.format = Choose(line.Value(), kFormats, name, "format", "text, csv or json");
    } else {
      throw UsageError("unknown option '" + name + "'");
    }
  }
  if (options.help || options.version) {
    return options;
  }
  if (options.listDevices) {
    if (firstOther) {
      throw UsageError("--list-devices goes alone ('" + *firstOther + "' given with it)");
    }
    return options;
  }
  if (options.live) {
    if (haveFile || options.raw) {
      throw UsageError("--live reads the sound input: give no FILE and no --raw");
    }
  } else if (!options.device.empty() || options.blocks != 0) {
    throw UsageError(std::string(options.device.empty() ? "--blocks" : "--device") + " goes with --live");
  } else if (!haveFile) {
    throw UsageError("no FILE given");
  }
  return options;
}

}  // namespace tonvelle
