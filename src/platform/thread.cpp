// Starting and stopping a worker thread.
#include "platform/thread.h"

#include <exception>

namespace tonvelle {

Thread::~Thread() {
  if (thread_.joinable()) {
    std::terminate();  // a class that derives from Thread did not stop it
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

void Thread::Stop() {
  Terminate();
  WaitFor();
}

}  // namespace tonvelle
