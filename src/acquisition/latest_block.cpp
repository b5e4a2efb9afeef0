// The one-slot mailbox between the engine and its reader.
#include "acquisition/latest_block.h"

#include <utility>

namespace tonvelle {

void LatestBlock::Publish(std::shared_ptr<const AnalysedBlock> block) {
  bool waking = false;
  {
    const std::lock_guard lock(mutex_);
    waking = latest_ == nullptr && !closed_;
    latest_ = std::move(block);  // the reader never saw the one it replaces
  }
  changed_.notify_all();
  if (waking && arrived_) {
    arrived_();
  }
}

std::shared_ptr<const AnalysedBlock> LatestBlock::Take() {
  const std::lock_guard lock(mutex_);
  return closed_ ? nullptr : std::exchange(latest_, nullptr);
}

std::shared_ptr<const AnalysedBlock> LatestBlock::WaitAndTake() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return latest_ != nullptr || closed_; });
  return closed_ ? nullptr : std::exchange(latest_, nullptr);
}

void LatestBlock::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    latest_ = nullptr;
  }
  changed_.notify_all();
}

}  // namespace tonvelle
