// What the needle view shows of an analysed block, in words and numbers: the
// nearest note with its octave, the signed deviation, the frequency and the A4
// in use, or why there is no pitch. Once the sound stops, the note that was
// held stays, at the pitch it settled on, marked as held.
#pragma once

#include "analysis/peak_level.h"
#include "analysis/pitch_analysis.h"
#include "texts/texts.h"

#include <cstdint>
#include <string>

namespace tonvelle {

// Within this many cents of the note, the note is in tune.
constexpr int kInTuneCents = 5;

struct NeedleReading {
  enum class State { NoPitch, Current, Held };
  State state = State::NoPitch;
  // What the words below are made from.
  bool analysed = false;         // a block has come
  bool quiet = false;            // NoPitch: the last block was too quiet to read
  std::int32_t centsPrecis = 0;  // Current or Held: the pitch shown and the A4 it was read against
  double a4 = 0;
  std::int32_t settled = 0;  // Current: the pitch the note held has settled on, which Held shows
  // Of the last pitch (Current or Held):
  std::string note;         // "La4", "Do#3" / "A4", "C#3"
  int deviation = 0;        // cents from the note, -50..+49
  std::string cents;        // "+8 c", "−2 c", "0 c"
  std::string frequency;    // "442.00 Hz"
  std::string calibration;  // "La4 = 440.00 Hz"
  // Why there is no pitch (NoPitch), or the word for a held reading (Held).
  std::string status;
  bool operator==(const NeedleReading&) const = default;
};

// The reading after a block: `previous` is the reading before it, and
// `settled` the pitch the note held has settled on with it (the median of the
// note's blocks, InputSession::Settled), for a block with a pitch. A block
// without a pitch whose peak is below `quietLevel` dBFS is too quiet.
NeedleReading NextReading(const NeedleReading& previous, const PitchResults& results, std::int32_t settled,
                          const SampleBlock& samples, Language language, double quietLevel = kQuietLevel);

// The same reading in the words of `language`.
NeedleReading InWordsOf(NeedleReading reading, Language language);

}  // namespace tonvelle
