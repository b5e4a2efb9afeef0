// The sensitivity a player sets for a noisy room: the gate, a level in whole
// dBFS below which a block is given no pitch. Without one (the default) every
// block that has a pitch shows it, whatever its level. As text, both ways: as
// the command lines take it and the settings file keeps it ("-40").
#pragma once

#include <optional>
#include <string>

namespace tonvelle {

constexpr int kLowestGate = -60;
constexpr int kHighestGate = 0;

// Whether a block whose peak is at `level` dBFS is held back by `gate`; never without one.
bool BelowGate(double level, std::optional<int> gate);

// The level below which a block without a usable pitch is too quiet for one:
// the gate where one is set (the player's own "too quiet"), kQuietLevel otherwise.
double QuietLevelOf(std::optional<int> gate);

// `text` as a gate: an optional minus sign and digits, from kLowestGate to
// kHighestGate; nothing if it is not one.
std::optional<int> GateOf(const std::string& text);

// What GateOf takes, for a message: "a whole number of dBFS from -60 to 0".
std::string GateForm();

}  // namespace tonvelle
