// The stoppable pause: a wait on a condition that never comes, which the
// stop request ends.
#include "base/stoppable_sleep.h"

#include <condition_variable>
#include <mutex>

namespace tonvelle {

bool SleepUnlessStopped(std::chrono::milliseconds interval, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock lock(mutex);
  never.wait_for(lock, stop, interval, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace tonvelle
