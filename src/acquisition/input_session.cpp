// The input session: which input the engine listens to, and what it gives.
#include "acquisition/input_session.h"

#include "analysis/peak_level.h"
#include "sound/pulse_source.h"
#include "sound/replay_source.h"

namespace tonvelle {

InputSession::InputSession(const InputChoice& choice, const SessionSettings& settings,
                           std::function<void()> published, OutageReport report)
    : InputSession(SourceFor(choice), choice, settings, std::move(published), std::move(report)) {}

// The header declares latest_ before tuner_, so tuner_ is built with a reference to a mailbox that
// already exists.
InputSession::InputSession(std::unique_ptr<SoundSource> source, const InputChoice& choice,
                           const SessionSettings& settings, std::function<void()> published, OutageReport report)
    : choice_(choice),
      notes_(settings.tuner.pitchMode),
      smoothing_(settings.smoothing),
      latest_(std::move(published)),
      tuner_(std::move(source), latest_, settings.tuner, std::move(report)) {}

std::unique_ptr<SoundSource> InputSession::SourceFor(const InputChoice& choice) {
  // A named recording wins over any device name held in the same choice.
  if (!choice.recording.empty()) {
    return std::make_unique<ReplaySource>(choice.recording);
  }
  return std::make_unique<PulseSource>(choice.device);
}

void InputSession::Stop() {
  Close();
  tuner_.Stop();
}

void InputSession::ListenTo(const std::string& device) {
  // Emptying the recording makes SourceFor pick a PulseSource and makes Report say Listening
  // rather than Replaying.
  choice_ = {device, ""};
  tuner_.Switch(SourceFor(choice_));
}

void InputSession::Replay(const std::string& path) {
  // The check runs before choice_ changes, so when it throws, the choice and the running source
  // stay as they were.
  ReplaySource::CheckPlayable(path);
  choice_.recording = path;
  tuner_.Switch(SourceFor(choice_));
}

void InputSession::SetPitchMode(PitchMode mode) {
  tuner_.SetPitchMode(mode);
  notes_ = NoteTracker(mode);
}

InputReport InputSession::Report() const {
  const InputState input = tuner_.Input();
  const bool replaying = !choice_.recording.empty();
  // Waiting and Listening both read as the kind of input chosen, so a source still connecting
  // already shows as listening or replaying.
  switch (input.kind) {
    case InputState::Kind::Stopped:
      return {};
    case InputState::Kind::Waiting:
    case InputState::Kind::Listening:
      return {replaying ? InputStatus::Replaying : InputStatus::Listening, ""};
    case InputState::Kind::Outage:
      switch (input.failure.kind) {
        case SoundFailure::Kind::Unplayable:
          return {InputStatus::RecordingUnplayable, input.failure.detail};
        case SoundFailure::Kind::NoSuchSource:
          return {InputStatus::SourceMissing, ""};
        case SoundFailure::Kind::NoServer:
        case SoundFailure::Kind::Interrupted:  // only while stopping, never reported
          return {InputStatus::NoServer, ""};
      }
  }
  // Reached only for an enumerator value that none of the cases above handles.
  return {};
}

const PitchResults& InputSession::Shown(const AnalysedBlock& block) {
  const PitchResults& own = block.results;
  // Every block goes to the tracker, unusable ones included, so that it sees the gaps between
  // pitches.
  const TrackedPitch tracked = notes_.Next(own, PeakLevel(block.Echantillons));
  if (!own.SignalExploitable) {
    return own;
  }
  if (tracked.newNote) {
    settling_.Restart();
  }
  if (tracked.afresh) {
    smoothing_.Restart();
  }
  // The settling median is fed before the shown smoothing and restarts only with a new note, not
  // at each attack.
  settled_ = settling_.Next(tracked.cents);
  const std::int32_t cents = smoothing_.Next(tracked.cents);
  // When the median equals the block's own cents, its results are returned as they are; otherwise
  // the copy in smoothed_ is returned, and it stays valid only until the next call.
  if (cents == own.CentsPrecis) {
    return own;
  }
  smoothed_ = own;
  smoothed_.CentsPrecis = cents;
  return smoothed_;
}

}  // namespace tonvelle
