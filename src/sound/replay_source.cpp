// Replaying a recording at the pace of a real input.
#include "sound/replay_source.h"

#include "analysis/pitch_analysis.h"
#include "recordings/sound_codecs.h"

namespace tonvelle {

// Only stores the path; nothing is opened until Connect.
ReplaySource::ReplaySource(std::string path) : path_(std::move(path)) {}

// Reads until one whole block is filled or Read returns 0, since a single Read may return fewer
// samples than asked; `got` starts at 1 only so that the loop runs its first read.
void ReplaySource::CheckPlayable(const std::string& path) {
  const std::unique_ptr<Recording> recording = Recording::Open(path, false, LinkedCodecs());
  SampleBlock block;
  std::size_t filled = 0;
  for (std::size_t got = 1; filled < block.size() && got > 0; filled += got) {
    got = recording->Read(block.data() + filled, block.size() - filled);
  }
  // A file that ends before a whole block fails here, before any replay, rather than looping for
  // ever in ReadLooping.
  if (filled < block.size()) {
    throw RecordingError(ShorterThanOneBlock(recording->Name(), filled));
  }
}

// Each connection reopens the file from its start and restarts the pacing clock at now, so the
// first block is due one block's duration after connecting.
bool ReplaySource::Connect(SoundFailure& failure) {
  try {
    recording_ = Recording::Open(path_, false, LinkedCodecs());
  } catch (const RecordingError& error) {
    failure = {SoundFailure::Kind::Unplayable, error.what()};
    return false;
  }
  sinceStart_ = 0;
  due_ = std::chrono::steady_clock::now();
  return true;
}

bool ReplaySource::ReadLooping(std::uint8_t* samples, std::size_t count, SoundFailure& failure) {
  std::size_t filled = 0;
  while (filled < count) {
    const std::size_t got = recording_->Read(samples + filled, count - filled);
    filled += got;
    sinceStart_ += got;
    if (got > 0) {
      continue;
    }
    // `sinceStart_` counts across reads since the last open, so a short file fails here instead of
    // being reopened without end.
    if (sinceStart_ < kBlockSize) {
      failure = {SoundFailure::Kind::Unplayable, ShorterThanOneBlock(recording_->Name(), sinceStart_)};
      return false;
    }
    // Reopening starts the loop over; a RecordingError it throws is caught in Capture.
    recording_ = Recording::Open(path_, false, LinkedCodecs());
    sinceStart_ = 0;
  }
  return true;
}

bool ReplaySource::Capture(std::uint8_t* samples, std::size_t count, SoundFailure& failure) {
  try {
    if (!ReadLooping(samples, count, failure)) {
      return false;
    }
  } catch (const RecordingError& error) {
    failure = {SoundFailure::Kind::Unplayable, error.what()};
    return false;
  }
  // The samples are handed over when a real input would have recorded them.
  due_ += std::chrono::microseconds(1'000'000LL * static_cast<long long>(count) / kSampleRate);
  std::unique_lock lock(mutex_);
  // With the predicate, `wait_until` returns true only if `interrupt_` is set, whether at wakeup
  // or at the deadline; since the flag stays set until Resume, every later Capture fails at once.
  if (interrupted_.wait_until(lock, due_, [this] { return interrupt_; })) {
    failure = {SoundFailure::Kind::Interrupted, "interrupted"};
    return false;
  }
  return true;
}

void ReplaySource::Disconnect() { recording_.reset(); }

void ReplaySource::Interrupt() {
  {
    // The flag is set under the mutex so that a Capture between its predicate check and its sleep
    // cannot miss it.
    const std::lock_guard lock(mutex_);
    interrupt_ = true;
  }
  interrupted_.notify_all();
}

void ReplaySource::Resume() {
  const std::lock_guard lock(mutex_);
  interrupt_ = false;
}

}  // namespace tonvelle
