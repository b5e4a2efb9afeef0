// Formatting block results. Numbers are written as the window writes them
// (fixed point, rounded half away from zero); for the five sharps, which the
// ruler leaves unnamed, a line of text names the semitone below followed by "#".
#include "tools/block_report.h"

#include "analysis/cents_scale.h"
#include "analysis/fixed_format.h"

#include <algorithm>

namespace tonvelle {

namespace {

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

std::string FormatCsv(const BlockResult& r) {
  std::string line = std::to_string(r.block) + "," + TimeOf(r.block) + "," + (r.usable ? "1" : "0") + "," +
                     std::to_string(r.lines) + ",";
  if (r.usable) {
    line += std::to_string(r.cents) + "," + r.note + "," + std::to_string(r.octave) + "," + std::to_string(r.offset) +
            "," + r.frequency + "," + Joined(r.lineFrequencies, " ");
  } else {
    line += ",,,,,";
  }
  return line;
}

// Note names hold letters only, so they need no escaping inside JSON quotes.
std::string FormatJson(const BlockResult& r) {
  std::string line = "{\"block\":" + std::to_string(r.block) + ",\"time_s\":" + TimeOf(r.block) +
                     ",\"usable\":" + (r.usable ? "true" : "false") + ",\"lines\":" + std::to_string(r.lines);
  if (r.usable) {
    line += ",\"cents\":" + std::to_string(r.cents) + ",\"note\":\"" + r.note + "\",\"octave\":" +
            std::to_string(r.octave) + ",\"offset_cents\":" + std::to_string(r.offset) + ",\"freq_hz\":" +
            r.frequency + ",\"line_freqs_hz\":[" + Joined(r.lineFrequencies, ",") + "]}";
  } else {
    line += ",\"cents\":null,\"note\":null,\"octave\":null,\"offset_cents\":null,\"freq_hz\":null,"
            "\"line_freqs_hz\":null}";
  }
  return line;
}

std::string FormatText(const BlockResult& r, Language language) {
  const std::string time = PaddedLeft(TimeOf(r.block), 8) + " s  ";
  if (!r.usable) {
    return time + std::string(TextsOf(language).unusable);
  }
  std::string note = r.note + std::to_string(r.octave);
  note.resize(std::max<std::size_t>(note.size(), 6), ' ');
  return time + note + PaddedLeft(std::to_string(r.offset), 2) + " cents  " + PaddedLeft(r.frequency, 7) + " Hz";
}

}  // namespace

BlockResult ResultOf(long long block, const PitchAnalysis& analysis, Language language) {
  BlockResult result;
  result.block = block;
  result.usable = analysis.SignalExploitable;
  result.lines = analysis.NbRaies;
  if (!result.usable) {
    return result;
  }
  result.cents = analysis.CentsPrecis;
  result.note = NoteName(SemitoneOf(result.cents), language);
  result.octave = OctaveOf(result.cents);
  result.offset = CentsOffsetOf(result.cents);
  result.frequency = FormatFixed(ReadoutFrequency(result.cents), 2, 0);
  for (int h = 1; h <= analysis.NbRaies; ++h) {
    result.lineFrequencies.push_back(FormatFixed(LineFrequency(analysis.PosRaies[h]), 1, 0));
  }
  return result;
}

std::string HeaderOf(OutputFormat format) {
  return format == OutputFormat::Csv ? "block,time_s,usable,lines,cents,note,octave,offset_cents,freq_hz,line_freqs_hz"
                                     : "";
}

std::string FormatResult(const BlockResult& result, OutputFormat format, Language language) {
  switch (format) {
    case OutputFormat::Csv:
      return FormatCsv(result);
    case OutputFormat::Json:
      return FormatJson(result);
    case OutputFormat::Text:
      break;
  }
  return FormatText(result, language);
}

}  // namespace tonvelle
