// Formatting block results. Numbers are written as the window writes them
// (fixed point, rounded half away from zero); for the five sharps, which the
// ruler leaves unnamed, a line of text names the semitone below followed by "#".
#include "tools/block_report.h"

#include "analysis/cents_scale.h"
#include "analysis/fixed_format.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tonvelle {

namespace {

constexpr std::array<const char*, kWindowCount> kWindowNames = {"none", "bartlett", "hanning", "hamming", "blackman"};

std::string NoteName(int semitone, Language language) {
  const auto& names = TextsOf(language).noteNames;
  if (names[semitone].empty()) {
    return std::string(names[semitone - 1]) + "#";
  }
  return std::string(names[semitone]);
}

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

// The length of the UTF-8 sequence that starts `text` at `i`, or 0 if none does.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) >> 6) != 0x2) {
      return 0;
    }
  }
  return length;
}

// A JSON string. A file name need not be UTF-8: a byte that is not part of a
// character becomes U+FFFD, so that the document stays valid.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      quoted += "\\ufffd";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted.append(text, i, length);
    }
    i += length;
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
  std::string line = "{" + (layout.withFile ? "\"file\":" + JsonString(file) + "," : "") +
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
std::string FormatText(const BlockResult& r, Language language) {
  const std::string time = PaddedLeft(TimeOf(r.block), 8) + " s  ";
  const ReportTexts& texts = ReportTextsOf(language);
  if (!r.usable) {
    const bool quiet = r.level < kQuietLevel;
    return time + std::string(texts.unusable) + (quiet ? " (" + std::string(texts.tooQuiet) + ")" : "");
  }
  std::string note = r.note + std::to_string(r.octave);
  note.resize(std::max<std::size_t>(note.size(), 5), ' ');
  const std::string deviation = (r.deviation > 0 ? "+" : "") + std::to_string(r.deviation);
  return time + note + PaddedLeft(deviation, 3) + " c  " + PaddedLeft(r.frequency, 7) + " Hz";
}

}  // namespace

double PeakLevel(const SampleBlock& samples) {
  int peak = 0;
  for (const std::uint8_t sample : samples) {
    peak = std::max(peak, std::abs(sample - 128));
  }
  return 20 * std::log10(peak / 128.0);
}

BlockResult ResultOf(long long block, const PitchAnalysis& analysis, const SampleBlock& samples, Language language) {
  BlockResult result;
  result.block = block;
  result.usable = analysis.SignalExploitable;
  result.lines = analysis.NbRaies;
  result.level = PeakLevel(samples);
  if (!result.usable) {
    return result;
  }
  result.cents = analysis.CentsPrecis;
  const NearestNote nearest = NearestNoteOf(result.cents);
  result.note = NoteName(nearest.semitone, language);
  result.octave = nearest.octave;
  result.deviation = nearest.deviation;
  result.frequency = FormatFixed(ReadoutFrequency(result.cents, analysis.Diapason), 2, 0);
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
      return std::string("{\"settings\":{\"window\":\"") + kWindowNames[options.window] + "\",\"language\":\"" +
             (options.language == Language::English ? "en" : "fr") + "\",\"a4_hz\":" +
             FormatFixed(options.a4, 2, 0) + ",\"raw\":" + (options.raw ? "true" : "false") + ",\"source\":\"" +
             (options.live ? "live" : "files") + "\"},\"blocks\":[\n";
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
    case OutputFormat::Json:
      return (first ? "" : ",") + FormatJson(result, layout, file);
    case OutputFormat::Jsonl:
      return FormatJson(result, layout, file);
    case OutputFormat::Text:
      break;
  }
  return FormatText(result, layout.language);
}

std::string ClosingOf(const ReportLayout& layout) { return layout.format == OutputFormat::Json ? "]}\n" : ""; }

}  // namespace tonvelle
