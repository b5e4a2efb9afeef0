// Items handed from one thread to another, at most a few waiting, in order,
// with the end or the failure that ended them. Each side sleeps only when it
// must and is woken only when there is something for it: the consumer once an
// empty queue has an item, the producer once a full one is half empty.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <utility>

namespace tonvelle {

template <typename T>
class HandOffQueue {
public:
  explicit HandOffQueue(std::size_t capacity) : capacity_(capacity) {}

  // Adds `item` once there is room; false, and nothing added, once `stop` is
  // requested while it waits.
  bool Push(T item, const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait(lock, stop, [this] { return items_.size() < capacity_; })) {
      return false;
    }
    items_.push_back(std::move(item));
    if (items_.size() == 1) {
      changed_.notify_all();
    }
    return true;
  }

  // No more items: the end, or the failure that ended them.
  void Close(std::exception_ptr failure = nullptr) {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    failure_ = std::move(failure);
    changed_.notify_all();
  }

  // The next item; false once the queue is closed and empty. Rethrows the
  // failure it was closed with.
  bool Pop(T& item) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !items_.empty() || closed_; });
    if (items_.empty()) {
      if (failure_) {
        std::rethrow_exception(failure_);
      }
      return false;
    }
    item = std::move(items_.front());
    items_.pop_front();
    if (items_.size() == capacity_ / 2) {
      changed_.notify_all();
    }
    return true;
  }

private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<T> items_;
  bool closed_ = false;
  std::exception_ptr failure_;
};

}  // namespace tonvelle
