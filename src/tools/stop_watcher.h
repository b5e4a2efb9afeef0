// A thread that waits for a stop signal (Ctrl-C or termination) and runs
// `stop` when one comes, for as long as the watcher lives: when the stop
// signals' descriptor (stop_signals::Descriptor) becomes readable.
#pragma once

#include "base/event_counter.h"

#include <functional>
#include <thread>

namespace tonvelle {

class StopWatcher {
public:
  StopWatcher(int stopDescriptor, std::function<void()> stop);
  ~StopWatcher();
  StopWatcher(const StopWatcher&) = delete;
  StopWatcher& operator=(const StopWatcher&) = delete;

private:
  EventCounter leaving_;  // ends the wait when the watcher goes away
  std::thread waiter_;
};

}  // namespace tonvelle
