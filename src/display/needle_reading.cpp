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

NeedleReading NextReading(const NeedleReading& previous, const PitchResults& results, std::int32_t settled,
                          const SampleBlock& samples, Language language, double quietLevel) {
  NeedleReading reading = previous;
  reading.analysed = true;
  if (results.SignalExploitable) {
    reading.state = NeedleReading::State::Current;
    reading.centsPrecis = results.CentsPrecis;
    reading.a4 = results.A4;
    reading.settled = settled;
  } else if (previous.state == NeedleReading::State::NoPitch) {
    reading.quiet = PeakLevel(samples) < quietLevel;
  } else if (previous.state == NeedleReading::State::Current) {
    // The last block of a note is often its least steady: the note is held
    // at the pitch it settled on.
    reading.state = NeedleReading::State::Held;
    reading.centsPrecis = previous.settled;
  }
  return InWordsOf(reading, language);
}

NeedleReading InWordsOf(NeedleReading reading, Language language) {
  if (reading.state != NeedleReading::State::NoPitch) {
    const NearestNote nearest = NearestNoteOf(reading.centsPrecis);
    reading.note = NoteNameOf(nearest.semitone, language) + std::to_string(nearest.octave);
    reading.deviation = nearest.deviation;
    reading.cents = SignedCents(nearest.deviation);
    reading.frequency = FormatFixed(ReadoutFrequency(reading.centsPrecis, reading.a4), 2, 0) + " Hz";
    reading.calibration = NoteNameOf(9, language) + "4 = " + FormatFixed(reading.a4, 2, 0) + " Hz";
  }
  switch (reading.state) {
    case NeedleReading::State::NoPitch: {
      const ReportTexts& words = ReportTextsOf(language);
      reading.status = !reading.analysed ? ""
                       : reading.quiet   ? std::string(words.unusable) + " (" + std::string(words.tooQuiet) + ")"
                                         : std::string(words.unusable);
      break;
    }
    case NeedleReading::State::Held:
      reading.status = AddedTextsOf(language).held;
      break;
    case NeedleReading::State::Current:
      reading.status.clear();
      break;
  }
  return reading;
}

}  // namespace tonvelle
