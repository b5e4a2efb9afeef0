// The sound server's sources, asked for again and again on a thread of its own
// for as long as the watcher lives, so that a list of them follows the sources
// that come and go.
#pragma once

#include "sound/pulse_source.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tonvelle {

class SourceWatcher {
public:
  // `changed` runs on the watcher's thread each time the list changes; it
  // should only wake the reader, who then reads Sources.
  explicit SourceWatcher(std::function<void()> changed,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  ~SourceWatcher();
  SourceWatcher(const SourceWatcher&) = delete;
  SourceWatcher& operator=(const SourceWatcher&) = delete;

  // The sources last listed; none while the server cannot be reached.
  std::vector<PulseSourceInfo> Sources() const;

private:
  void Watch(const std::stop_token& stop);

  const std::function<void()> changed_;
  const std::chrono::milliseconds interval_;
  PulseSourceList list_;
  mutable std::mutex mutex_;
  std::vector<PulseSourceInfo> sources_;
  std::jthread watcher_;  // last: it ends before the members it uses go
};

}  // namespace tonvelle
