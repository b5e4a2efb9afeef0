// The progress line of a long analysis, on standard error when it is a
// terminal: how much is done, the time so far and an estimate of the rest. It
// shows only once a run has taken more than two seconds, and is cleared at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace tonvelle {

class Progress {
public:
  // `enabled`: standard error is a terminal and the user did not ask for quiet.
  Progress(bool enabled, std::size_t files);
  ~Progress();  // clears the line
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // From any thread: how far file `index` is, from 0 to 1.
  void Set(std::size_t index, double fraction);
  // From the thread that writes the results: redraws the line if it is time.
  void Show();
  // Takes the line away, so that other lines can be written.
  void Clear();

private:
  bool enabled_;
  std::size_t files_;
  std::unique_ptr<std::atomic<double>[]> fractions_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown_{};
  bool onScreen_ = false;
};

}  // namespace tonvelle
