// Drawing the progress line in place, with a carriage return and an erase.
#include "tools/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tonvelle {

namespace {

// A run shorter than two seconds never draws the line, and redraws happen at most five times a
// second, so frequent calls to Show cost little.
constexpr auto kQuietTime = std::chrono::seconds(2);
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// Rounds to whole seconds, then writes minutes and seconds, with no limit on the minutes. 125.6 s
// becomes 126 and is shown as "2:06".
std::string Clock(double seconds) {
  const auto whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

Progress::Progress(bool enabled, std::size_t files)
    : enabled_(enabled), files_(files), fractions_(std::make_unique<std::atomic<double>[]>(files)) {
  for (std::size_t i = 0; i < files_; ++i) {
    fractions_[i] = 0;
  }
}

Progress::~Progress() { Clear(); }

void Progress::Set(std::size_t index, double fraction) { fractions_[index].store(fraction, std::memory_order_relaxed); }

void Progress::Show() {
  const auto now = std::chrono::steady_clock::now();
  if (!enabled_ || now - started_ < kQuietTime || now - shown_ < kRedrawEvery) {
    return;
  }
  double done = 0;
  for (std::size_t i = 0; i < files_; ++i) {
    // Taking the maximum with 0 stops a negative fraction from pulling the total down. Each file
    // weighs the same, whatever its length.
    done += std::max(fractions_[i].load(std::memory_order_relaxed), 0.0);
  }
  done /= static_cast<double>(files_);
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  // The time left is extrapolated linearly. At 25% done after 30 s, 30 × 0.75 / 0.25 = 90 s, shown
  // as "1:30" left. Below 1% done, no estimate is shown.
  const std::string left = done > 0.01 ? ", about " + Clock(elapsed * (1 - done) / done) + " left" : "";
  std::fprintf(stderr, "\r%3.0f%%  %s elapsed%s\033[K", 100 * done, Clock(elapsed).c_str(), left.c_str());
  std::fflush(stderr);
  shown_ = now;
  onScreen_ = true;
}

void Progress::Clear() {
  if (onScreen_) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    onScreen_ = false;
    // The next Show then waits a full redraw interval before drawing over the other output.
    shown_ = std::chrono::steady_clock::now();
  }
}

}  // namespace tonvelle
