// Formatting block results. Numbers are written as the window writes them
// (fixed point, rounded half away from zero); for the five sharps, which the
// ruler leaves unnamed, a line of text names the semitone below followed by "#".
#include "tools/block_report.h"

#include "analysis/cents_scale.h"
#include "analysis/fixed_format.h"
#include "analysis/level_gate.h"
#include "tools/text_encoding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonvelle {

namespace {

// The block's start time in seconds, 3 decimals: blocks are exactly 128 ms apart.
std::string TimeOf(long long block) {
  const long long milliseconds = block * 128;
  std::string fraction = std::to_string(milliseconds % 1000);
  return std::to_string(milliseconds / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

std::string PaddedLeft(std::string text, std::size_t width) {
  if (text.size() < width) {
    text.insert(0, width - text.size(), ' ');
  }
  return text;
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) {
      text += separator;
    }
    text += item;
  }
  return text;
}

// The level with one decimal; silence, at minus infinity, has none.
std::string LevelOf(const BlockResult& r, const char* silence) {
  return std::isinf(r.level) ? silence : FormatFixed(r.level, 1, 0);
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c == '"' ? "\"\"" : std::string(1, c);
  }
  return quoted + "\"";
}

std::string FormatCsv(const BlockResult& r, const ReportLayout& layout, const std::string& file) {
  std::string line = (layout.withFile ? CsvField(file) + "," : "") + std::to_string(r.block) + "," + TimeOf(r.block) +
                     "," + (r.usable ? "1" : "0") + "," + std::to_string(r.lines) + ",";
  if (r.usable) {
    line += std::to_string(r.cents) + "," + r.note + "," + std::to_string(r.octave) + "," +
            std::to_string(r.deviation) + "," + r.frequency + "," + Joined(r.lineFrequencies, " ");
  } else {
    line += ",,,,,";
  }
  return line + "," + LevelOf(r, "");
}

std::string FormatJson(const BlockResult& r, const ReportLayout& layout, const std::string& file) {
  // A name that is not UTF-8 shows U+FFFD for its stray bytes, and its bytes
  // beside it, so that two such names can still be told apart.
  const std::string name = !layout.withFile ? ""
                           : IsUtf8(file)   ? "\"file\":" + JsonString(file) + ","
                                            : "\"file\":" + JsonString(file) + ",\"file_bytes\":\"" + HexBytes(file) + "\",";
  std::string line = "{" + name +
                     "\"block\":" + std::to_string(r.block) + ",\"time_s\":" + TimeOf(r.block) +
                     ",\"usable\":" + (r.usable ? "true" : "false") + ",\"lines\":" + std::to_string(r.lines);
  if (r.usable) {
    line += ",\"cents\":" + std::to_string(r.cents) + ",\"note\":" + JsonString(r.note) + ",\"octave\":" +
            std::to_string(r.octave) + ",\"deviation_cents\":" + std::to_string(r.deviation) + ",\"freq_hz\":" +
            r.frequency + ",\"line_freqs_hz\":[" + Joined(r.lineFrequencies, ",") + "]";
  } else {
    line += ",\"cents\":null,\"note\":null,\"octave\":null,\"deviation_cents\":null,\"freq_hz\":null,"
            "\"line_freqs_hz\":null";
  }
  return line + ",\"level_dbfs\":" + LevelOf(r, "null") + "}";
}

// "   0.384 s  La4   -2 c   439.49 Hz", the deviation signed.
// What a block says after its time: the note, its cents and its frequency, or
// why there is no pitch.
std::string Reading(const BlockResult& r, Language language, double quietLevel) {
  const ReportTexts& texts = ReportTextsOf(language);
  if (!r.usable) {
    const bool quiet = r.level < quietLevel;
    return std::string(texts.unusable) + (quiet ? " (" + std::string(texts.tooQuiet) + ")" : "");
  }
  std::string note = r.note + std::to_string(r.octave);
  note.resize(std::max<std::size_t>(note.size(), 5), ' ');
  // Named before it is joined: a literal put before a temporary string makes
  // GCC 12 warn at -O3, falsely (-Wrestrict, its bug 105651).
  const std::string cents = std::to_string(r.deviation);
  const std::string deviation = (r.deviation > 0 ? "+" : "") + cents;
  return note + PaddedLeft(deviation, 3) + " c  " + PaddedLeft(r.frequency, 7) + " Hz";
}

std::string FormatText(const BlockResult& r, const ReportLayout& layout) {
  return PaddedLeft(TimeOf(r.block), 8) + " s  " + Reading(r, layout.language, layout.quietLevel);
}

}  // namespace

BlockResult ResultOf(long long block, const PitchResults& analysis, const SampleBlock& samples, Language language,
                     std::optional<int> gate) {
  return ResultOf(block, analysis, analysis.CentsPrecis, samples, language, gate);
}

BlockResult ResultOf(long long block, const PitchResults& analysis, std::int32_t cents, const SampleBlock& samples,
                     Language language, std::optional<int> gate) {
  BlockResult result;
  result.block = block;
  result.level = PeakLevel(samples);
  result.usable = analysis.SignalExploitable && !BelowGate(result.level, gate);
  result.lines = analysis.NbRaies;
  if (!result.usable) {
    return result;
  }
  result.cents = cents;
  const NearestNote nearest = NearestNoteOf(result.cents);
  result.note = NoteNameOf(nearest.semitone, language);
  result.octave = nearest.octave;
  result.deviation = nearest.deviation;
  result.frequency = FormatFixed(ReadoutFrequency(result.cents, analysis.A4), 2, 0);
  for (int h = 1; h <= analysis.NbRaies; ++h) {
    result.lineFrequencies.push_back(FormatFixed(LineFrequency(analysis.PosRaies[h]), 1, 0));
  }
  return result;
}

std::string OpeningOf(const ReportLayout& layout, const AnalyseOptions& options) {
  switch (layout.format) {
    case OutputFormat::Csv:
      return std::string(layout.withFile ? "file," : "") +
             "block,time_s,usable,lines,cents,note,octave,deviation_cents,freq_hz,line_freqs_hz,level_dbfs\n";
    case OutputFormat::Json:
    {
      // A gate is named only when one is set, so that a run without one writes what it always wrote.
      const std::string gate = options.gate ? ",\"gate_dbfs\":" + std::to_string(*options.gate) : "";
      return std::string("{\"settings\":{\"window\":\"") + std::string(kWindowFunctions.NameOf(options.window)) +
             "\",\"language\":\"" + std::string(kLanguages.NameOf(options.language)) + "\",\"a4_hz\":" +
             FormatFixed(options.a4, 2, 0) + ",\"pitch\":\"" + std::string(kPitchModes.NameOf(options.pitch)) + "\"" +
             gate + ",\"raw\":" + (options.raw ? "true" : "false") + ",\"source\":\"" +
             (options.live ? "live" : "files") + "\"},\"blocks\":[\n";
    }
    case OutputFormat::Text:
    case OutputFormat::Jsonl:
      break;
  }
  return "";
}

std::string FormatResult(const BlockResult& result, const ReportLayout& layout, const std::string& file, bool first) {
  switch (layout.format) {
    case OutputFormat::Csv:
      return FormatCsv(result, layout, file);
    case OutputFormat::Json: {
      const std::string object = FormatJson(result, layout, file);  // named first, as in Reading
      return (first ? "" : ",") + object;
    }
    case OutputFormat::Jsonl:
      return FormatJson(result, layout, file);
    case OutputFormat::Text:
      break;
  }
  return FormatText(result, layout);
}

std::string ClosingOf(const ReportLayout& layout, const RunSummary& summary) {
  if (layout.format != OutputFormat::Json) {
    return "";
  }
  return "],\"summary\":{\"blocks\":" + std::to_string(summary.blocks) + ",\"usable\":" + std::to_string(summary.usable) +
         ",\"unanalysed_samples\":" + std::to_string(summary.unanalysed) + "}}\n";
}

std::string FormatTunerLine(const BlockResult& result, Language language, double quietLevel) {
  if (!result.usable) {
    return Reading(result, language, quietLevel);
  }
  std::string bar = "[----------|----------]";
  const int step = static_cast<int>(std::lround((result.deviation + 50) / 5.0));
  bar[1 + std::clamp(step, 0, 20)] = '#';
  return Reading(result, language, quietLevel) + "  " + bar;
}

}  // namespace tonvelle
