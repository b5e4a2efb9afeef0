// The two ways of reading a block's pitch: `lowest`, the tuner's own, the
// lowest spectral line refined to the cent; and `harmonic`, the fundamental of
// the harmonic series the block holds, which stays right where the lowest line
// is a harmonic (a weak fundamental on low strings) and on quiet input. Their
// order is the index the settings and the command lines use.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tonvelle {

enum class PitchMode { Lowest, Harmonic };

constexpr std::array<std::string_view, 2> kPitchModeNames = {"lowest", "harmonic"};

constexpr std::string_view NameOf(PitchMode mode) { return kPitchModeNames[static_cast<int>(mode)]; }

// The mode of that name, exactly as NameOf writes it; none for any other text.
constexpr std::optional<PitchMode> PitchModeNamed(std::string_view name) {
  for (const PitchMode mode : {PitchMode::Lowest, PitchMode::Harmonic}) {
    if (NameOf(mode) == name) {
      return mode;
    }
  }
  return std::nullopt;
}

}  // namespace tonvelle
