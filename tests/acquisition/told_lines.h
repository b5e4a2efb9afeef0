// The outage lines that a capture tells, collected as they come, for tests
// that wait for them.
#pragma once

#include "acquisition/sound_capture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tonvelle::test {

class Told {
public:
  OutageReport Report() {
    return [this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
      changed_.notify_all();
    };
  }
  // The lines once there are `count` of them, or after `limit` those there are.
  std::vector<std::string> Lines(std::size_t count, std::chrono::milliseconds limit = std::chrono::hours(1)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
    return lines_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

}  // namespace tonvelle::test
