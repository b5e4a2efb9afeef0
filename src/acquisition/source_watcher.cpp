// Listing the sources once each interval; a server that cannot be reached
// lists none, and the watcher asks again after the same pause.
#include "acquisition/source_watcher.h"

#include "base/stoppable_sleep.h"

namespace tonvelle {

SourceWatcher::SourceWatcher(std::function<void()> changed, std::chrono::milliseconds interval)
    : changed_(std::move(changed)),
      interval_(interval),
      watcher_([this](std::stop_token stop) { Watch(stop); }) {}

SourceWatcher::~SourceWatcher() {
  watcher_.request_stop();
  list_.Interrupt();
}

std::vector<PulseSourceInfo> SourceWatcher::Sources() const {
  const std::lock_guard lock(mutex_);
  return sources_;
}

void SourceWatcher::Watch(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    std::vector<PulseSourceInfo> listed;
    SoundFailure failure;
    if (!list_.List(listed, failure)) {
      listed.clear();
    }
    bool different = false;
    {
      const std::lock_guard lock(mutex_);
      different = listed != sources_;
      sources_ = std::move(listed);
    }
    if (different && !stop.stop_requested()) {
      changed_();
    }
    SleepUnlessStopped(interval_, stop);
  }
}

}  // namespace tonvelle
