// The live engine of both programs: it captures the sound of a source, analyses
// each block under the window function and the A4 in force, and leaves each
// analysed block with its reader, which never holds it back. The source can be
// stopped, started again and changed while it runs.
//
// Two threads of its own: the capture, which may wait on the sound for as long
// as the source takes, and the analysis, which goes on without it: when no
// block has come for `blockTimeout` it analyses a silent block (1024 samples of
// 0), so the display goes on at that pace while the sound is away.
#pragma once

#include "acquisition/hand_over.h"
#include "acquisition/latest_block.h"
#include "acquisition/sound_capture.h"
#include "analysis/cents_scale.h"
#include "analysis/level_gate.h"
#include "analysis/pitch_mode.h"
#include "analysis/window_functions.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace tonvelle {

struct TunerSettings {
  std::int32_t windowFunction = kDefaultWindowFunction;
  double a4 = kStandardA4;
  std::chrono::milliseconds blockTimeout{5000};
  std::chrono::milliseconds retryInterval{2000};
  PitchMode pitchMode = PitchMode::Lowest;
  std::optional<int> gate{};  // a block whose peak is below it is given no pitch; none: every level
};

class Tuner {
public:
  // Listens to `source` (none: no sound) once started, and leaves the blocks in `reader`.
  Tuner(std::unique_ptr<SoundSource> source, LatestBlock& reader, const TunerSettings& settings = {},
        OutageReport report = ReportOnStandardError);
  ~Tuner() { Stop(); }
  Tuner(const Tuner&) = delete;
  Tuner& operator=(const Tuner&) = delete;

  // Begins, or begins again after Stop.
  void Start();
  // Returns once both threads have ended and the source is disconnected.
  void Stop();
  // Listens to `source` from now on (none: no sound), running or not as before.
  void Switch(std::unique_ptr<SoundSource> source) { capture_.Switch(std::move(source)); }
  // What the capture is doing; from any thread.
  InputState Input() const { return capture_.State(); }

  // All four apply from the next block analysed; std::out_of_range for a
  // window function that is not one of the list, or an A4 outside
  // kLowestA4..kHighestA4.
  void SetWindowFunction(std::int32_t windowFunction);
  void SetA4(double a4);
  void SetPitchMode(PitchMode mode) { pitchMode_ = mode; }
  void SetGate(std::optional<int> gate) { gate_ = gate; }

private:
  void Analyse(const std::stop_token& stop);

  LatestBlock& reader_;
  const std::chrono::milliseconds blockTimeout_;
  std::atomic<std::int32_t> windowFunction_;
  std::atomic<double> a4_;
  std::atomic<PitchMode> pitchMode_;
  std::atomic<std::optional<int>> gate_;
  SampleHandOver handOver_;
  SoundCapture capture_;
  PitchAnalysis analysis_;  // the analysis thread's alone
  std::jthread analyser_;   // last: it ends before the members it uses go
};

}  // namespace tonvelle
