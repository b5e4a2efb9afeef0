// A4's calibration as text, both ways: as the command lines take it and the
// settings file keeps it, a frequency within A4's range (cents_scale.h) with at
// most two decimals, "." for the point whatever the locale (442, 441.5, 439.75).
#pragma once

#include <optional>
#include <string>

namespace tonvelle {

// `text` as the frequency of A4 in hertz; nothing if it is not one.
std::optional<double> CalibrationOf(const std::string& text);

// The shortest text CalibrationOf reads as `hertz`: its hundredths, without
// the decimals that are zeros.
std::string CalibrationText(double hertz);

// What CalibrationOf takes, for a message: "a frequency from 400 to 480 Hz
// with at most two decimals".
std::string CalibrationForm();

}  // namespace tonvelle
