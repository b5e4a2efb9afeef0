// Starting and stopping a worker thread.
#include "platform/thread.h"

namespace tonvelle {

Thread::~Thread() {
  // Owners stop the thread before it goes away; should one forget, the thread is
  // at least asked to end and joined rather than left running.
  if (thread_.joinable()) {
    terminated_ = true;
    thread_.join();
  }
}

void Thread::Start() {
  thread_ = std::thread([this] { Execute(); });
}

void Thread::Terminate() {
  terminated_ = true;
  WakeUp();
}

void Thread::WaitFor() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

}  // namespace tonvelle
