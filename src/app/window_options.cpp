// Parsing the command line of the window program.
#include "app/window_options.h"

#include "analysis/calibration_text.h"
#include "analysis/level_gate.h"
#include "analysis/pitch_smoothing.h"
#include "base/message_name.h"

#include <algorithm>

namespace tonvelle {

namespace {

// The option's value as one of a vocabulary's names, exactly as it writes
// them; otherwise a UsageError that lists them ("--view: spectrum or needle,
// not 'sideways'").
template <typename Value, std::size_t N>
Value NamedValue(CommandLine& line, const Vocabulary<Value, N>& vocabulary) {
  // The value is looked up as the user gave it, and only a name the vocabulary knows becomes a
  // Value; anything else ends the parse with the alternatives listed.
  const std::string value = line.Value();
  const std::optional<Value> named = vocabulary.Named(value);
  if (!named) {
    throw UsageError(line.Name() + ": " + Alternatives(vocabulary.Names()) + ", not " + MessageQuoted(value));
  }
  return *named;
}

}  // namespace

// The usage text; its list of options follows the branches of ParseWindowOptions below, and it
// tells which options only last for this run and which choices the settings file keeps.
const char* const kWindowUsage =
    "Usage: tonvelle [OPTIONS]\n"
    "The Tonvelle tuner: play a note near the microphone and read its name, its\n"
    "cents and its frequency.\n"
    "\n"
    "  --input FILE         tune against a recording (played in a loop at its own\n"
    "                       pace) instead of the sound input\n"
    "  --device NAME        listen to this PulseAudio source instead of the default\n"
    "                       input (tonvelle-analyse --list-devices lists them)\n"
    "  --lang fr|en         the language of the texts for this run (default: the\n"
    "                       one last chosen with the flags, French at first)\n"
    "  --a4 HZ              the frequency of A4, 400 to 480, for this run only\n"
    "                       (default: the one in the settings, 440 at first)\n"
    "  --view spectrum|needle  the view for this run: the spectrum and the ruler,\n"
    "                       or a needle (default: the one last chosen, spectrum)\n"
    "  --pitch lowest|harmonic  the pitch for this run, in every view: the lowest\n"
    "                       spectral line (the original reading), or the\n"
    "                       fundamental, which keeps the octave of low strings and\n"
    "                       voices (default: the one last chosen; at first each\n"
    "                       view's own, lowest in the spectrum view and harmonic\n"
    "                       in the needle view)\n"
    "  --smooth N           show the median pitch of the last N usable blocks, up to\n"
    "                       64, for this run (default: the one last chosen, 1:\n"
    "                       each block's own)\n"
    "  --gate DBFS          show no pitch for sound whose peak is below DBFS, -60\n"
    "                       to 0, for a noisy room, for this run (default: the\n"
    "                       one last chosen, none at first: every level)\n"
    "  --screenshot OUT.png without a display: let --blocks blocks through, write a\n"
    "                       picture of the window to OUT.png and exit\n"
    "  --blocks N           blocks to let through before the picture (default: 8)\n"
    "  --                   end of the options\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "Keys: the arrows choose the window function, Alt+F and Alt+E the language,\n"
    "Ctrl+, opens the preferences (a right click too), Ctrl+Q closes the window.\n"
    "What the preferences choose is kept for the next start; what these options\n"
    "give is for this run only.\n";

// Reads the arguments in order with one branch per option name, so a repeated option keeps its
// last value. The checks between options run only after the whole line is read, so they hold
// whatever the order. --help and --version only set flags, so the arguments after them are still
// checked.
WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments) {
  WindowOptions options;
  CommandLine line(arguments);
  // options.blocks always holds a count, so only this flag tells whether --blocks was given at
  // all.
  bool blocksGiven = false;
  while (line.Next()) {
    const std::string& name = line.Name();
    // No positional arguments are taken: anything that is not an option, such as a bare file name,
    // is a usage error.
    if (!line.IsOption()) {
      throw UsageError("unexpected argument " + MessageQuoted(name));
    } else if (name == "--input") {
      options.input = line.NonEmptyValue("file name");
    } else if (name == "--device") {
      options.device = line.NonEmptyValue("source name");
    } else if (name == "--screenshot") {
      options.screenshot = line.NonEmptyValue("file name");
      // The picture is PNG, and its name says so to whoever opens it.
      if (!options.screenshot.ends_with(".png")) {
        throw UsageError("--screenshot: the picture's name ends in .png (" + MessageQuoted(options.screenshot) + ")");
      }
    } else if (name == "--lang") {
      // ChoiceValue gives an index into kLanguages.Names(), cast straight to Language, so the
      // names must stay in the enum's order.
      options.language = static_cast<Language>(line.ChoiceValue(kLanguages.Names(), "language"));
    } else if (name == "--a4") {
      options.a4 = line.ReadValue(CalibrationOf, CalibrationForm());
    } else if (name == "--view") {
      options.view = NamedValue(line, kViews);
    } else if (name == "--pitch") {
      options.pitch = NamedValue(line, kPitchModes);
    } else if (name == "--gate") {
      options.gate = line.ReadValue(GateOf, GateForm());
    } else if (name == "--smooth") {
      // A count above kLongestSmoothing is lowered to it rather than refused. The min is taken in
      // long long so that a huge count is clamped before it is narrowed to int.
      options.smooth = static_cast<int>(std::min<long long>(line.CountValue(), kLongestSmoothing));
    } else if (name == "--blocks") {
      options.blocks = line.CountValue();
      blocksGiven = true;
    } else if (name == "--help" || name == "-h") {
      line.NoValue();
      options.help = true;
    } else if (name == "--version") {
      line.NoValue();
      options.version = true;
    } else {
      throw line.UnknownOption();
    }
  }
  // A recording and a sound source are two inputs for the same tuner, so only one may be given.
  // Because the check runs after the loop, either order is caught.
  if (!options.input.empty() && !options.device.empty()) {
    throw UsageError("--input and --device cannot go together");
  }
  // --blocks only sets how many blocks pass before the picture, so without --screenshot it is
  // refused instead of being ignored.
  if (blocksGiven && options.screenshot.empty()) {
    throw UsageError("--blocks goes with --screenshot");
  }
  return options;
}

}  // namespace tonvelle
