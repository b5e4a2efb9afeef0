// A pause that a thread's stop request cuts short.
#pragma once

#include <chrono>
#include <stop_token>

namespace tonvelle {

// Sleeps for `interval`, or until `stop` is requested; false when it was.
bool SleepUnlessStopped(std::chrono::milliseconds interval, const std::stop_token& stop);

}  // namespace tonvelle
