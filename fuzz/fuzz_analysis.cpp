// The analysis of one block of arbitrary samples under each of the five
// windows and in both pitch modes, each result then written in every format
// and both languages.
#include "analysis/pitch_analysis.h"
#include "tools/block_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tonvelle;
  static SampleBlock Echantillons{};
  static const auto analysis = std::make_unique<PitchAnalysis>();

  // A short input is a block that goes on in silence.
  Echantillons.fill(128);
  std::copy_n(data, std::min<std::size_t>(size, Echantillons.size()), Echantillons.begin());
  for (const PitchMode mode : {PitchMode::Lowest, PitchMode::Harmonic}) {
    for (std::int32_t window = 0; window < kWindowCount; ++window) {
      const PitchResults& analysed = analysis->AnalyserBloc(Echantillons, window, kStandardA4, mode);
      for (Language language : {Language::French, Language::English}) {
        const BlockResult result = ResultOf(window, analysed, Echantillons, language);
        for (OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Jsonl}) {
          FormatResult(result, {format, language, true}, "fuzz.wav", window == 0);
        }
      }
    }
  }
  return 0;
}
