#include "tools/read_ahead.h"

namespace tonvelle {

ReadAhead::ReadAhead(Recording& recording) : recording_(recording), ahead_(recording.Fraction() >= 0) {
  if (ahead_) {
    reader_ = std::jthread([this](std::stop_token stop) { Read(stop); });
  }
}

ReadAhead::~ReadAhead() {
  reader_.request_stop();
  changed_.notify_all();
}

bool ReadAhead::ReadBlock(SampleBlock& block) {
  const std::size_t got = recording_.Read(block.data(), block.size());
  fraction_ = recording_.Fraction();
  if (got < block.size()) {
    const std::lock_guard lock(mutex_);
    leftOver_ = got;
    return false;
  }
  return true;
}

void ReadAhead::Read(const std::stop_token& stop) {
  try {
    SampleBlock block{};
    while (ReadBlock(block)) {
      std::unique_lock lock(mutex_);
      if (!changed_.wait(lock, stop, [this] { return ready_.size() < kBlocksAhead; })) {
        return;
      }
      // The reader sleeps only on an empty queue: waking it for every block
      // would cost more than the block's analysis.
      ready_.push_back(block);
      if (ready_.size() == 1) {
        changed_.notify_all();
      }
    }
  } catch (const RecordingError&) {
    const std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  const std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

bool ReadAhead::Next(SampleBlock& block) {
  if (!ahead_) {
    return ReadBlock(block);
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
  if (ready_.empty()) {
    if (failure_) {
      std::rethrow_exception(failure_);
    }
    return false;
  }
  block = ready_.front();
  ready_.pop_front();
  // And the reading sleeps only on a full queue, woken once half of it is free.
  if (ready_.size() == kBlocksAhead / 2) {
    changed_.notify_all();
  }
  return true;
}

}  // namespace tonvelle
