// The needle view's reading, from the same nearest-note rule and the same
// number format as tonvelle-analyse and the readouts.
#include "display/needle_reading.h"

#include "analysis/cents_scale.h"
#include "analysis/fixed_format.h"
#include "analysis/peak_level.h"

namespace tonvelle {

namespace {

std::string SignedCents(int deviation) {
  if (deviation > 0) {
    return "+" + std::to_string(deviation) + " c";
  }
  if (deviation < 0) {
    return "\u2212" + std::to_string(-deviation) + " c";  // a minus sign, not a hyphen
  }
  return "0 c";
}

}  // namespace

NeedleReading NextReading(const NeedleReading& previous, const PitchResults& results, const SampleBlock& samples,
                          Language language) {
  const ReportTexts& words = ReportTextsOf(language);
  NeedleReading reading = previous;
  if (!results.SignalExploitable) {
    if (previous.state == NeedleReading::State::NoPitch) {
      const bool quiet = PeakLevel(samples) < kQuietLevel;
      reading.status = std::string(words.unusable) + (quiet ? " (" + std::string(words.tooQuiet) + ")" : "");
    } else {
      reading.state = NeedleReading::State::Held;
      reading.status = AddedTextsOf(language).held;
    }
    return reading;
  }
  const NearestNote nearest = NearestNoteOf(results.CentsPrecis);
  reading.state = NeedleReading::State::Current;
  reading.note = NoteNameOf(nearest.semitone, language) + std::to_string(nearest.octave);
  reading.deviation = nearest.deviation;
  reading.cents = SignedCents(nearest.deviation);
  reading.frequency = FormatFixed(ReadoutFrequency(results.CentsPrecis, results.A4), 2, 0) + " Hz";
  reading.calibration = NoteNameOf(9, language) + "4 = " + FormatFixed(results.A4, 2, 0) + " Hz";
  reading.status.clear();
  return reading;
}

}  // namespace tonvelle
