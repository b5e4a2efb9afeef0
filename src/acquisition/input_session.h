// The input both programs listen to and what is made of it: the sound server's
// default input, one of its sources by name, or a recording replayed in a loop;
// the engine that analyses it; what that input is doing; and the pitch shown:
// the held note followed block by block (its octave kept through its decay,
// beyond the lowest line's mode) and smoothed over that note's blocks alone.
// The window and tonvelle-analyse --live only show what it gives them.
#pragma once

#include "acquisition/latest_block.h"
#include "acquisition/tuner.h"
#include "analysis/note_tracker.h"
#include "analysis/pitch_smoothing.h"

#include <functional>
#include <memory>
#include <string>

namespace tonvelle {

// What the player listens to: the recording when one is named, otherwise the
// sound server's source `device` (empty: the system's default input).
struct InputChoice {
  std::string device;
  std::string recording;
};

// What the input is doing, for whoever words it.
enum class InputStatus {
  Stopped,              // the engine is not running, or has no source
  Listening,            // to the sound server's source, or waiting for its first sound
  Replaying,            // the recording, or waiting for its first sound
  NoServer,             // the sound server cannot be reached; tried again every retry interval
  SourceMissing,        // the server has no source of that name; looked for again
  RecordingUnplayable,  // the recording cannot be played now; the reason is the detail
};

struct InputReport {
  InputStatus status = InputStatus::Stopped;
  std::string detail;  // for RecordingUnplayable: why, in one line
};

struct SessionSettings {
  TunerSettings tuner{};
  int smoothing = 1;  // the median of at most this many usable blocks' pitches of the note held is shown
};

class InputSession {
public:
  // Listens to `choice` once started, and runs `published` on the engine's
  // thread when a block is there to take (it should only wake the reader).
  InputSession(const InputChoice& choice, const SessionSettings& settings, std::function<void()> published = {},
               OutageReport report = ReportOnStandardError);
  // The same with the source given, made already for `choice` (a test's own source, say).
  InputSession(std::unique_ptr<SoundSource> source, const InputChoice& choice, const SessionSettings& settings,
               std::function<void()> published = {}, OutageReport report = ReportOnStandardError);

  // The source that listens to `choice`: a ReplaySource for a recording, a
  // PulseSource otherwise.
  static std::unique_ptr<SoundSource> SourceFor(const InputChoice& choice);

  void Start() { tuner_.Start(); }
  // Ends the engine, which releases the input, and closes the session; it may
  // be called more than once.
  void Stop();
  // From any thread: no block is taken from now on, and a wait for one ends.
  void Close() { latest_.Close(); }

  // Listens to the sound server's source `device` (empty: the default input) from now on.
  void ListenTo(const std::string& device);
  // Replays the recording at `path` in a loop from now on; throws
  // RecordingError, and nothing changes, when it cannot be played.
  void Replay(const std::string& path);
  const InputChoice& Choice() const { return choice_; }
  InputReport Report() const;

  // All apply from the next block analysed (the smoothing from the next block taken).
  void SetWindowFunction(std::int32_t windowFunction) { tuner_.SetWindowFunction(windowFunction); }
  void SetA4(double a4) { tuner_.SetA4(a4); }
  void SetPitchMode(PitchMode mode);
  void SetGate(std::optional<int> gate) { tuner_.SetGate(gate); }
  void SetSmoothing(int blocks) { smoothing_ = PitchSmoothing(blocks); }
  int Smoothing() const { return smoothing_.Blocks(); }

  // The latest analysed block not yet taken, or none; WaitAndTake waits for
  // one, and gives none once closed.
  std::shared_ptr<const AnalysedBlock> Take() { return latest_.Take(); }
  std::shared_ptr<const AnalysedBlock> WaitAndTake() { return latest_.WaitAndTake(); }
  // The results to show for `block`, the next block taken: its pitch in the
  // held note's octave, and a smoothed reading the median pitch of the last
  // usable blocks of that note, in place of the block's own. The smoothing
  // starts again with the note: at an attack, at a change of note, and at
  // the first block with a pitch after blocks without.
  const PitchResults& Shown(const AnalysedBlock& block);
  // The pitch the note held has settled on, as the blocks shown so far give
  // it: the median of its pitches, over its last kLongestSmoothing blocks.
  std::int32_t Settled() const { return settled_; }

private:
  InputChoice choice_;
  NoteTracker notes_;
  PitchSmoothing smoothing_;
  PitchSmoothing settling_{kLongestSmoothing};
  std::int32_t settled_ = 0;
  PitchResults smoothed_;
  LatestBlock latest_;
  Tuner tuner_;
};

}  // namespace tonvelle
