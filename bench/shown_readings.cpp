// What the live programs show for a recording, block by block: each whole
// block analysed as the engine analyses it, then shown through an
// InputSession as the window and tonvelle-analyse --live show it (the held
// note and the smoothing), without the sound server or the pace of real
// time, so that two smoothings of the same sound line up block for block.
// For scripts/measure-held-notes.
//   shown_readings lowest|harmonic SMOOTHING FILE
// prints one line a block: its pitch on the cents scale as shown, or "-"
// where it has none.
#include "acquisition/input_session.h"
#include "analysis/pitch_analysis.h"
#include "recordings/recording.h"
#include "recordings/sound_codecs.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// Fills `block` from `recording`; false once no whole block is left.
bool NextBlock(tonvelle::Recording& recording, tonvelle::SampleBlock& block) {
  std::size_t filled = 0;
  while (filled < block.size()) {
    const std::size_t read = recording.Read(block.data() + filled, block.size() - filled);
    if (read == 0) {
      return false;
    }
    filled += read;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tonvelle;
  const std::optional<PitchMode> mode = argc == 4 ? kPitchModes.Named(argv[1]) : std::nullopt;
  if (!mode) {
    std::cerr << "usage: shown_readings lowest|harmonic SMOOTHING FILE\n";
    return 2;
  }
  try {
    const std::unique_ptr<Recording> recording = Recording::Open(argv[3], false, LinkedCodecs());
    InputSession session(nullptr, {}, {.tuner = {.pitchMode = *mode}, .smoothing = std::stoi(argv[2])});
    const auto analysis = std::make_unique<PitchAnalysis>();
    AnalysedBlock block;
    block.captured = true;
    while (NextBlock(*recording, block.Echantillons)) {
      block.results = analysis->AnalyserBloc(block.Echantillons, kDefaultWindowFunction, kStandardA4, *mode);
      const PitchResults& shown = session.Shown(block);
      std::cout << (shown.SignalExploitable ? std::to_string(shown.CentsPrecis) : "-") << '\n';
    }
  } catch (const RecordingError& error) {
    std::cerr << "shown_readings: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
