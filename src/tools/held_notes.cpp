// Segmenting the blocks into held notes, and the notes' statistics: the median
// and the interquartile range (linear between the closest ranks) of the cents.
#include "tools/held_notes.h"

#include "analysis/fixed_format.h"
#include "tools/text_encoding.h"

#include <algorithm>
#include <cmath>

namespace tonvelle {

namespace {

struct Run {
  long long first;
  long long last;
  std::string note;
  int octave;
  std::vector<int> deviations;
  bool SameNote(const Run& other) const { return note == other.note && octave == other.octave; }
};

std::size_t Length(const Run& run) { return run.deviations.size(); }

// Which runs are glitches: the runs of other notes between two runs of one
// note, at most kLongestGlitch blocks apart, where those blocks are fewer than
// either run holds. Two notes that take turns as long as each other's (a
// trill) are no glitch of each other, and neither note goes.
std::vector<bool> GlitchesOf(const std::vector<Run>& runs) {
  std::vector<bool> glitch(runs.size(), false);
  for (std::size_t before = 0; before < runs.size(); ++before) {
    for (std::size_t after = before + 1; after < runs.size(); ++after) {
      const long long gap = runs[after].first - runs[before].last - 1;
      if (gap > kLongestGlitch) {
        break;
      }
      if (runs[after].SameNote(runs[before])) {
        const auto blocks = static_cast<std::size_t>(gap);
        if (blocks < Length(runs[before]) && blocks < Length(runs[after])) {
          std::fill(glitch.begin() + static_cast<long>(before) + 1, glitch.begin() + static_cast<long>(after), true);
        }
        break;
      }
    }
  }
  return glitch;
}

// The runs that are no glitch, each joined to the run of its note before it
// when at most a glitch lies between them (the other notes' blocks there, or
// blocks without a pitch); each note keeps only its own blocks. In the order
// of their first blocks: a trill's two notes overlap.
std::vector<Run> Merged(const std::vector<Run>& runs) {
  const std::vector<bool> glitch = GlitchesOf(runs);
  std::vector<Run> merged;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (glitch[i]) {
      continue;
    }
    const Run& run = runs[i];
    auto same = std::find_if(merged.rbegin(), merged.rend(), [&](const Run& before) { return before.SameNote(run); });
    if (same == merged.rend() || run.first - same->last - 1 > kLongestGlitch) {
      merged.push_back(run);
      continue;
    }
    same->last = run.last;
    same->deviations.insert(same->deviations.end(), run.deviations.begin(), run.deviations.end());
  }
  return merged;
}

// The value at fraction `q` of sorted `values`, linear between the closest ranks.
double Quantile(const std::vector<int>& values, double q) {
  const double position = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(position));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
}

HeldNote NoteOf(const Run& run) {
  std::vector<int> cents = run.deviations;
  std::sort(cents.begin(), cents.end());
  HeldNote held;
  held.first = run.first;
  held.last = run.last;
  held.note = run.note;
  held.octave = run.octave;
  held.median = Quantile(cents, 0.5);
  held.spread = Quantile(cents, 0.75) - Quantile(cents, 0.25);
  held.inTune = static_cast<double>(std::count_if(cents.begin(), cents.end(), [](int c) { return std::abs(c) <= 5; })) /
                static_cast<double>(cents.size());
  held.blocks = static_cast<long long>(cents.size());
  return held;
}

// The start of `block` in seconds, right-aligned in `width` characters.
std::string Seconds(long long block, int width) {
  return FormatFixed(static_cast<long double>(block) * 0.128L, 3, width);
}

std::string SignedCents(double cents) { return (cents > 0 ? "+" : "") + FormatFixed(cents, 1, 0); }

std::string Percent(double share) { return FormatFixed(100 * share, 0, 0); }

}  // namespace

std::vector<HeldNote> HeldNotesOf(const std::vector<BlockResult>& blocks) {
  // Runs of consecutive usable blocks of one note; blocks without a pitch only part them.
  std::vector<Run> runs;
  for (const BlockResult& block : blocks) {
    if (!block.usable) {
      continue;
    }
    const Run one{block.block, block.block, block.note, block.octave, {block.deviation}};
    if (!runs.empty() && runs.back().SameNote(one) && runs.back().last + 1 == block.block) {
      runs.back().last = block.block;
      runs.back().deviations.push_back(block.deviation);
    } else {
      runs.push_back(one);
    }
  }
  std::vector<Run> held = Merged(runs);
  std::erase_if(held, [](const Run& run) { return static_cast<int>(run.deviations.size()) < kShortestNote; });
  std::vector<HeldNote> notes;
  for (const Run& run : held) {
    notes.push_back(NoteOf(run));
  }
  return notes;
}

std::string FormatNotes(const std::vector<HeldNote>& notes, OutputFormat format, Language language) {
  const ReportTexts& words = ReportTextsOf(language);
  std::string text;
  if (format == OutputFormat::Csv) {
    text = "start_s,end_s,note,octave,median_cents,spread_cents,in_tune_percent,blocks\n";
  } else if (format == OutputFormat::Json) {
    text = "{\"notes\":[\n";
  }
  // Text aligns the times in columns of at least 8 characters, wide enough
  // for the latest end and a blank before it, so that no end touches the dash.
  int width = 0;
  if (format == OutputFormat::Text) {
    width = 8;
    for (const HeldNote& n : notes) {
      width = std::max(width, static_cast<int>(Seconds(n.last + 1, 0).size()) + 1);
    }
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const HeldNote& n = notes[i];
    const std::string start = Seconds(n.first, width);
    const std::string end = Seconds(n.last + 1, width);
    switch (format) {
      case OutputFormat::Text: {
        std::string name = n.note + std::to_string(n.octave);
        name.resize(std::max<std::size_t>(name.size(), 5), ' ');
        text += start + " s –" + end + " s  " + name + " " +
                SignedCents(n.median) + " c  " + std::string(words.spread) + " " + FormatFixed(n.spread, 1, 0) +
                " c  " + std::string(words.inTune) + " " + Percent(n.inTune) + " %\n";
        break;
      }
      case OutputFormat::Csv:
        text += start + "," + end + "," + n.note + "," + std::to_string(n.octave) + "," + FormatFixed(n.median, 1, 0) +
                "," + FormatFixed(n.spread, 1, 0) + "," + Percent(n.inTune) + "," + std::to_string(n.blocks) + "\n";
        break;
      case OutputFormat::Json:
      case OutputFormat::Jsonl:
        text += std::string(format == OutputFormat::Json && i > 0 ? "," : "") + "{\"start_s\":" + start +
                ",\"end_s\":" + end + ",\"note\":" + JsonString(n.note) + ",\"octave\":" + std::to_string(n.octave) +
                ",\"median_cents\":" + FormatFixed(n.median, 1, 0) + ",\"spread_cents\":" +
                FormatFixed(n.spread, 1, 0) + ",\"in_tune_percent\":" + Percent(n.inTune) +
                ",\"blocks\":" + std::to_string(n.blocks) + "}\n";
        break;
    }
  }
  if (format == OutputFormat::Json) {
    text += "]}\n";
  }
  return text;
}

}  // namespace tonvelle
