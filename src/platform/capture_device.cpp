// The capture device's queue of buffers and its recording thread.
#include "platform/capture_device.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <errno.h>
#include <iostream>

namespace tonvelle {

namespace {

// Bytes asked of the source per Capture and handed to Deliver as one block, spread over as many
// queued buffers as it takes.
constexpr std::size_t kFragment = 1024;
// Must agree with the "every 2 s" in the outage line that Record writes.
constexpr auto kRetryInterval = std::chrono::seconds(2);

}  // namespace

CaptureDevice::CaptureDevice(std::unique_ptr<SoundSource> source) : source_(std::move(source)) {}

CaptureDevice::~CaptureDevice() { Close(); }

bool CaptureDevice::Open(const InputFormat& format, AutoResetEvent& notification) {
  // Only the default InputFormat is accepted; any other format makes Open fail, as do a missing
  // source and a second Open.
  const bool tunerFormat = format == InputFormat{};
  const std::lock_guard lock(mutex_);
  if (source_ == nullptr || !tunerFormat || open_) {
    return false;
  }
  notification_ = &notification;
  open_ = true;
  return true;
}

bool CaptureDevice::Prepare(CaptureBuffer& header) {
  const std::lock_guard lock(mutex_);
  // A buffer still in the queue cannot be prepared again, so its flags stay consistent while the
  // recorder may be writing it.
  if (!open_ || (header.state & kQueued) != 0) {
    return false;
  }
  header.state |= kPrepared;
  return true;
}

bool CaptureDevice::Queue(CaptureBuffer& header) {
  const std::lock_guard lock(mutex_);
  const std::uint32_t flags = header.state;
  if (!open_ || (flags & kPrepared) == 0 || (flags & kQueued) != 0 || header.data == nullptr) {
    return false;
  }
  header.filled = 0;
  // The returned flag of an earlier round is cleared and the prepared flag kept, so the same
  // buffer can be queued round after round.
  header.state = (flags & ~kReturned) | kQueued;
  queue_.push_back(&header);
  return true;
}

bool CaptureDevice::Start() {
  const std::lock_guard lock(mutex_);
  // A recorder already running makes Start fail; after Reset has joined it, Start may run again.
  if (!open_ || recorder_.joinable()) {
    return false;
  }
  // Cleared here because Reset leaves it set, and a fresh thread would otherwise stop at once.
  stopping_ = false;
  source_->Resume();  // a device reset before starts again
  recorder_ = std::thread([this] { Record(); });
  return true;
}

bool CaptureDevice::Release(CaptureBuffer& header) {
  const std::lock_guard lock(mutex_);
  if (!open_ || (header.state & kQueued) != 0) {
    return false;
  }
  header.state &= ~kPrepared;
  return true;
}

bool CaptureDevice::Reset() {
  {
    const std::lock_guard lock(mutex_);
    if (!open_) {
      return false;
    }
    stopping_ = true;
  }
  // Wakes a recorder sleeping in PauseBeforeRetry, which then sees stopping_ and returns false.
  stopRequested_.notify_all();
  // Makes a Connect or Capture that is blocked in the source return, so the join below does not
  // wait on the server.
  source_->Interrupt();
  if (recorder_.joinable()) {
    // The queue is touched only after the thread has ended, so Deliver cannot fill a buffer while
    // it is being handed back.
    recorder_.join();
  }
  const std::lock_guard lock(mutex_);
  for (CaptureBuffer* header : queue_) {
    // Buffers come back with whatever they had been filled to; filled is left as it is.
    header->state = (header->state & ~kQueued) | kReturned;
  }
  if (!queue_.empty()) {
    // The event holds at most one signal, so one Signal covers every buffer returned here.
    notification_->Signal();
  }
  queue_.clear();
  return true;
}

bool CaptureDevice::Close() {
  if (!Reset()) {
    return false;
  }
  const std::lock_guard lock(mutex_);
  open_ = false;
  notification_ = nullptr;
  return true;
}

// Whatever fails, connecting or capturing just after a good connection, the
// next attempt waits the retry interval: a source that always fails right away
// costs one attempt every 2 s, not a busy loop. An outage is told in one line
// when it starts, and in one more once sound has really been captured again.
void CaptureDevice::Record() {
  std::array<std::uint8_t, kFragment> fragment{};
  bool connected = false;
  bool everCaptured = false;
  bool outage = false;  // an outage has been told and not yet its end
  const std::string name = "sound input '" + source_->Name() + "'";
  while (!Stopping()) {
    std::string reason;
    if (!connected) {
      connected = source_->Connect(reason);
    }
    if (connected && source_->Capture(fragment.data(), fragment.size(), reason)) {
      if (outage) {
        Report(name + ": back");
        outage = false;
      }
      everCaptured = true;
      Deliver(fragment.data(), fragment.size());
      // After a good capture the loop goes straight on to the next fragment, with no pause and no
      // report.
      continue;
    }
    if (connected) {
      source_->Disconnect();
      connected = false;
    }
    EmptyQueuedBuffers();
    // Reset sets stopping_ before interrupting the source, so a failure caused by the stop ends
    // the thread here, without an outage line.
    if (Stopping()) {
      break;
    }
    if (!outage) {
      // For example, a source that never connected reports "cannot be opened (reason)", while one
      // that had captured before reports "lost (reason)".
      Report(name + (everCaptured ? ": lost (" : ": cannot be opened (") + reason + "); trying again every 2 s");
      outage = true;
    }
    if (!PauseBeforeRetry()) {
      break;
    }
  }
  if (connected) {
    // Reached when the stop is seen at the top of the loop just after a good capture.
    source_->Disconnect();
  }
}

bool CaptureDevice::Stopping() {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

void CaptureDevice::Deliver(const std::uint8_t* samples, std::size_t count) {
  const std::lock_guard lock(mutex_);
  std::size_t used = 0;
  // When the queue runs out part-way through, the rest of the fragment is dropped.
  while (used < count && !queue_.empty()) {
    CaptureBuffer& header = *queue_.front();
    // For example, with 1024 bytes and a front buffer of capacity 4096 holding 3584, it takes 512
    // and fills that buffer; the next buffer then takes the other 512.
    const std::size_t taken = std::min<std::size_t>(count - used, header.capacity - header.filled);
    std::memcpy(header.data + header.filled, samples + used, taken);
    header.filled += static_cast<std::uint32_t>(taken);
    used += taken;
    if (header.filled == header.capacity) {
      queue_.pop_front();
      header.state = (header.state & ~kQueued) | kReturned;
      // One Signal per full buffer; signals that come before the waiter wakes merge into one.
      notification_->Signal();
    }
  }
}

void CaptureDevice::EmptyQueuedBuffers() {
  const std::lock_guard lock(mutex_);
  for (CaptureBuffer* header : queue_) {
    header->filled = 0;
  }
}

bool CaptureDevice::PauseBeforeRetry() {
  std::unique_lock lock(mutex_);
  // The predicate is checked before sleeping, so a stop that is already requested returns false at
  // once without waiting the 2 s.
  return !stopRequested_.wait_for(lock, kRetryInterval, [this] { return stopping_; });
}

void CaptureDevice::Report(const std::string& line) {
  // GNU's program_invocation_short_name starts the line with the program's name.
  std::cerr << program_invocation_short_name << ": " << line << std::endl;
}

}  // namespace tonvelle
