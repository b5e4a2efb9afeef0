// The main thread's side of Synchronize: worker threads hand it routines to run,
// and wait until they have run. Which loop takes them is pluggable: Qt's event
// loop in the window, a plain loop in tonvelle-analyse --live and in tests.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace tonvelle {

class MainThread {
public:
  virtual ~MainThread() = default;

  // From a worker: has the main thread run `routine` the next time it takes its
  // messages, and returns once it has finished; an exception it raised is raised
  // again here. Returns false, without running it, once the main thread has
  // closed, also while already waiting.
  bool RunAndWait(const std::function<void()>& routine);

  // On the main thread: runs every routine handed over so far.
  void RunPending();

  // On the main thread: from now on no routine runs, and every worker waiting
  // in RunAndWait returns at once.
  void Close();

protected:
  // Asks the main thread to call RunPending soon; may be called from any thread.
  virtual void Wake() = 0;

private:
  struct Request {
    const std::function<void()>* routine;
    bool finished = false;
    std::exception_ptr failure;
  };

  std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<Request*> pending_;
  Request* running_ = nullptr;
  bool closed_ = false;
};

// A main thread that does nothing but take routines, until it is stopped.
class LoopMainThread : public MainThread {
public:
  // Takes routines until Stop is called; then closes.
  void Run();
  // From any thread, or a signal-handling thread: ends Run.
  void Stop();

protected:
  void Wake() override;

private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wake_ = false;
  bool stop_ = false;
};

}  // namespace tonvelle
