// The cents scale: an integer pitch index on which the A above middle C is
// 12900, every C a multiple of 1200, a semitone 100 and a cent 1; and the note,
// cents offset and octave that an index stands for. The A is tuned to `a4`
// hertz, 440 unless the player calibrates the tuner otherwise.
#pragma once

#include <cstdint>

namespace tonvelle {

constexpr double kStandardA4 = 440;
// The calibrations the tuner takes: A4 from 400 to 480 Hz.
constexpr double kLowestA4 = 400;
constexpr double kHighestA4 = 480;

// The real-valued index of a frequency in hertz: 1200·log2(1024·f/a4) + 900.
double CentsOfFrequency(double frequency, double a4 = kStandardA4);

// The frequency of an index as the fine search probes it, in doubles:
// 2^((c − 900)/1200) × a4 / 1024.
double ProbeFrequency(std::int32_t cents, double a4 = kStandardA4);

// The frequency of an index as the readouts show it, in extended precision:
// a4 × 2^((c − 900)/1200) / 1024. 12900 gives exactly a4.
long double ReadoutFrequency(std::int64_t cents, double a4 = kStandardA4);

// The semitone nearest an index and how far the index is from it: semitone
// n = floor((c + 50) / 100), named by n mod 12 (0 is C, 9 is A) in octave
// n div 12 − 6 (scientific pitch notation, 12900 is A4), c − 100·n cents away
// (−50..+49).
struct NearestNote {
  int semitone;
  int octave;
  int deviation;
};

// a / b rounded down, for any sign of a (b > 0).
constexpr std::int64_t FloorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

constexpr NearestNote NearestNoteOf(std::int64_t cents) {
  const std::int64_t n = FloorDivide(cents + 50, 100);
  return {static_cast<int>(n - 12 * FloorDivide(n, 12)), static_cast<int>(FloorDivide(n, 12) - 6),
          static_cast<int>(cents - 100 * n)};
}

// The semitone at or below an index, counted from C (0..11, 9 is A), the cents
// above it (0..99), and its octave in scientific pitch notation (12900 is A4);
// what the ruler shows. Below 0 the scale goes on downwards in the same way.
constexpr int SemitoneOf(std::int64_t cents) { return static_cast<int>((cents - 1200 * FloorDivide(cents, 1200)) / 100); }
constexpr int CentsOffsetOf(std::int64_t cents) { return static_cast<int>(cents - 100 * FloorDivide(cents, 100)); }
constexpr int OctaveOf(std::int64_t cents) { return static_cast<int>(FloorDivide(cents, 1200) - 6); }

// The frequency of a line at a fractional bin position, in extended precision.
long double LineFrequency(double position);

}  // namespace tonvelle
