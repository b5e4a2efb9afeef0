// Handing routines to the main thread and waiting for them.
#include "platform/main_thread.h"

#include <algorithm>

namespace tonvelle {

bool MainThread::RunAndWait(const std::function<void()>& routine) {
  Request request{&routine, false, nullptr};
  std::unique_lock lock(mutex_);
  if (closed_) {
    return false;
  }
  pending_.push_back(&request);
  lock.unlock();
  Wake();
  lock.lock();
  // A routine that is running is waited for even after a close (which a routine
  // itself may cause), since it still uses the request.
  finished_.wait(lock, [&] { return request.finished || (closed_ && running_ != &request); });
  if (!request.finished) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &request), pending_.end());
    return false;
  }
  if (request.failure) {
    std::rethrow_exception(request.failure);
  }
  return true;
}

void MainThread::RunPending() {
  std::unique_lock lock(mutex_);
  while (!closed_ && !pending_.empty()) {
    Request* request = pending_.front();
    pending_.pop_front();
    running_ = request;
    lock.unlock();
    try {
      (*request->routine)();
    } catch (...) {
      request->failure = std::current_exception();
    }
    lock.lock();
    running_ = nullptr;
    request->finished = true;
    finished_.notify_all();
  }
}

void MainThread::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  finished_.notify_all();
}

void LoopMainThread::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    woken_.wait(lock, [this] { return wake_ || stop_; });
    wake_ = false;
    lock.unlock();
    RunPending();
    lock.lock();
  }
  lock.unlock();
  Close();
}

void LoopMainThread::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  woken_.notify_all();
}

void LoopMainThread::Wake() {
  {
    const std::lock_guard lock(mutex_);
    wake_ = true;
  }
  woken_.notify_all();
}

}  // namespace tonvelle
