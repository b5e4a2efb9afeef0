// A worker thread in the manner the tuner's threads are written: a body
// `Execute`, a stop request read through `Terminated`, and `Synchronize` to have
// the main thread run a routine.
#pragma once

#include "platform/main_thread.h"

#include <atomic>
#include <functional>
#include <thread>

namespace tonvelle {

class Thread {
public:
  explicit Thread(MainThread& mainThread) : mainThread_(mainThread) {}
  // Execute uses the members of the class that derives from Thread, which are
  // gone by the time this runs: each such class is final and stops the thread
  // in its own destructor (Stop). A thread still running here ends the program.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Begins Execute on a thread of its own.
  void Start();
  // Asks Execute to end at its next test of Terminated, and wakes it if it sleeps.
  void Terminate();
  // Waits until Execute has returned.
  void WaitFor();
  // Terminate, then WaitFor.
  void Stop();

  bool Terminated() const { return terminated_.load(); }

protected:
  virtual void Execute() = 0;
  // Called by Terminate, from the stopping thread: cuts short a wait of Execute's.
  virtual void WakeUp() {}

  // Has the main thread run `routine` and waits until it has; false when the
  // main thread no longer runs routines, in which case it did not run.
  bool Synchronize(const std::function<void()>& routine) { return mainThread_.RunAndWait(routine); }

private:
  MainThread& mainThread_;
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

}  // namespace tonvelle
