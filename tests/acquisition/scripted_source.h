// A sound source that a test plays: it gives the block the test set, one
// capture every few milliseconds, fails when told to, and keeps count of its
// connections. Every wait of it is cut short by Interrupt until Resume.
#pragma once

#include "analysis/pitch_analysis.h"
#include "sound/sound_source.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tonvelle::test {

class ScriptedSource : public SoundSource {
public:
  explicit ScriptedSource(std::string name = "scripted") : name_(std::move(name)) {}

  // The sound from now on: this block, captured over and over.
  void Play(const SampleBlock& block) {
    const std::lock_guard lock(mutex_);
    sound_ = block;
  }
  // Connections hang until interrupted, fail as `kind` with `detail`, or succeed.
  void HangConnections() { Script([&] { hang_ = true; }); }
  void RefuseConnections(std::string detail, SoundFailure::Kind kind = SoundFailure::Kind::NoServer) {
    Script([&] { hang_ = false, refusal_ = SoundFailure{kind, std::move(detail)}; });
  }
  void AcceptConnections() { Script([&] { hang_ = false, refusal_.reset(); }); }
  // The next `count` captures fail as `kind` with `detail`.
  void FailCaptures(int count, std::string detail, SoundFailure::Kind kind = SoundFailure::Kind::NoServer) {
    Script([&] { failures_.assign(count, SoundFailure{kind, std::move(detail)}); });
  }

  int Connects() {
    const std::lock_guard lock(mutex_);
    return connects_;
  }
  // Waits until the source was asked to connect `count` times in all, at most `limit`.
  bool WaitForConnects(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return connects_ >= count; });
  }
  bool Connected() {
    const std::lock_guard lock(mutex_);
    return connected_;
  }

  bool Connect(SoundFailure& failure) override {
    std::unique_lock lock(mutex_);
    ++connects_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hang_ || interrupted_; });
    if (interrupted_) {
      failure = {SoundFailure::Kind::Interrupted, "interrupted"};
      return false;
    }
    if (refusal_) {
      failure = *refusal_;
      return false;
    }
    connected_ = true;
    return true;
  }
  bool Capture(std::uint8_t* samples, std::size_t count, SoundFailure& failure) override {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, std::chrono::milliseconds(3), [this] { return interrupted_; })) {
      failure = {SoundFailure::Kind::Interrupted, "interrupted"};
      return false;
    }
    if (!failures_.empty()) {
      failure = failures_.front();
      failures_.pop_front();
      return false;
    }
    std::copy_n(sound_.begin(), std::min<std::size_t>(count, sound_.size()), samples);
    return true;
  }
  void Disconnect() override {
    const std::lock_guard lock(mutex_);
    connected_ = false;
  }
  void Interrupt() override { Script([&] { interrupted_ = true; }); }
  void Resume() override { Script([&] { interrupted_ = false; }); }
  std::string Name() const override { return name_; }

private:
  template <typename Change>
  void Script(Change change) {
    {
      const std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  SampleBlock sound_{};
  bool hang_ = false;
  std::optional<SoundFailure> refusal_;
  std::deque<SoundFailure> failures_;
  bool interrupted_ = false;
  bool connected_ = false;
  int connects_ = 0;
};

}  // namespace tonvelle::test
