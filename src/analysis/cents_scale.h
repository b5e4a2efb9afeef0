// The cents scale: an integer pitch index on which 440 Hz is 12900, every C a
// multiple of 1200, a semitone 100 and a cent 1; and the note, cents offset and
// octave that an index stands for.
#pragma once

#include <cstdint>

namespace tonvelle {

// The real-valued index of a frequency in hertz: 1200·log2(1024·f/440) + 900.
double CentsOfFrequency(double frequency);

// The frequency of an index as the fine search probes it, in doubles:
// 2^((c − 900)/1200) × 440 / 1024.
double ProbeFrequency(std::int32_t cents);

// The frequency of an index as the readouts show it, in extended precision:
// 440 × 2^((c − 900)/1200) / 1024. 12900 gives exactly 440.
long double ReadoutFrequency(std::int64_t cents);

// For an index of 0 or more: the semitone counted from C (0..11, 9 is A), the
// cents above it (0..99), and the octave in scientific pitch notation (12900 is A4).
constexpr int SemitoneOf(std::int32_t cents) { return cents % 1200 / 100; }
constexpr int CentsOffsetOf(std::int32_t cents) { return cents % 100; }
constexpr int OctaveOf(std::int32_t cents) { return cents / 1200 - 6; }

// The frequency of a line at a fractional bin position, in extended precision.
long double LineFrequency(double position);

}  // namespace tonvelle
