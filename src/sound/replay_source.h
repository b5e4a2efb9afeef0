// Sound from a recording, played at real-time pace (one buffer of 1024 samples
// every 128 ms) and looped, converted as tonvelle-analyse converts it.
#pragma once

#include "recordings/recording.h"
#include "sound/sound_source.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tonvelle {

class ReplaySource : public SoundSource {
public:
  explicit ReplaySource(std::string path);

  // Throws RecordingError, in one line, if `path` cannot be replayed: it cannot
  // be opened, or holds less than one block (it would be started over for ever).
  static void CheckPlayable(const std::string& path);

  bool Connect(SoundFailure& failure) override;
  bool Capture(std::uint8_t* samples, std::size_t count, SoundFailure& failure) override;
  void Disconnect() override;
  void Interrupt() override;
  void Resume() override;
  std::string Name() const override { return path_; }

private:
  // Fills `count` samples, starting the recording over at its end; false if,
  // from one start to its end, it held less than one block (a file truncated
  // while it is replayed), which the capture then tries again in a while.
  bool ReadLooping(std::uint8_t* samples, std::size_t count, SoundFailure& failure);

  std::string path_;
  std::unique_ptr<Recording> recording_;
  std::size_t sinceStart_ = 0;  // samples read since the recording was last started
  std::chrono::steady_clock::time_point due_;
  std::mutex mutex_;
  std::condition_variable interrupted_;
  bool interrupt_ = false;
};

}  // namespace tonvelle
