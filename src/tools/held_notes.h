// The notes of a recording in playing order: each held note from consecutive
// usable blocks of the same nearest note, where a short glitch (a block or two
// of another note, or of no pitch, fewer than the note holds on either side)
// does not split it; with how well it was held. Two notes that take turns
// (a trill) are both held notes, each of its own blocks, side by side in time.
#pragma once

#include "tools/block_report.h"

#include <string>
#include <vector>

namespace tonvelle {

// Blocks of anything else that may come inside one held note.
constexpr int kLongestGlitch = 2;
// Usable blocks a note must hold to count (384 ms).
constexpr int kShortestNote = 3;

struct HeldNote {
  long long first = 0;  // its first and last block
  long long last = 0;
  std::string note;     // the semitone's name, as the blocks have it
  int octave = 0;
  double median = 0;    // cents from the note, of its usable blocks
  double spread = 0;    // their interquartile range, in cents
  double inTune = 0;    // the share of them within ±5 cents, 0 to 1
  long long blocks = 0;  // its usable blocks
};

// The held notes of `blocks`, given in playing order, one result per block;
// in the order of their first blocks.
std::vector<HeldNote> HeldNotesOf(const std::vector<BlockResult>& blocks);

// The whole output for the notes of a run, in the format asked for: a line or
// a row a note, a CSV header first, or one JSON document.
std::string FormatNotes(const std::vector<HeldNote>& notes, OutputFormat format, Language language);

}  // namespace tonvelle
