// The scripted sound input.
#include "scripted_device.h"

#include <algorithm>
#include <cstring>

namespace tonvelle::test {

bool ScriptedDevice::Open(const InputFormat& format, AutoResetEvent& notification) {
  const std::lock_guard lock(mutex_);
  calls_.push_back("Open");
  // Any format other than a default-constructed InputFormat is recorded as a fault, but the open
  // still succeeds.
  if (format != InputFormat{}) {
    faults_.push_back("opened in another format");
  }
  // Return and SignalWithoutReturn signal this stored event.
  notification_ = &notification;
  return true;
}

int ScriptedDevice::IndexOf(const CaptureBuffer& header) const {
  for (int i = 0; i < 2; ++i) {
    if (headers_[i] == &header) {
      return i;
    }
  }
  return -1;
}

void ScriptedDevice::Log(const std::string& call, const CaptureBuffer& header) {
  calls_.push_back(call + " " + std::to_string(IndexOf(header)));
}

bool ScriptedDevice::Prepare(CaptureBuffer& header) {
  const std::lock_guard lock(mutex_);
  if ((header.state & kQueued) != 0) {
    faults_.push_back("prepared a queued header");
    return false;
  }
  header.state |= kPrepared;
  return true;
}

bool ScriptedDevice::Queue(CaptureBuffer& header) {
  const std::lock_guard lock(mutex_);
  if (IndexOf(header) < 0) {
    // A header's slot is fixed at its first Queue, before the validity check: slot 0 while it is
    // empty, otherwise slot 1.
    headers_[headers_[0] == nullptr ? 0 : 1] = &header;
  }
  if ((header.state & kQueued) != 0 || (header.state & kPrepared) == 0) {
    faults_.push_back("queued a header that is queued or not prepared");
    return false;
  }
  // Filling with kHeld marks bytes the device still holds, so kHeld seen after a hand-over means a
  // buffer was read before its return.
  std::memset(header.data, kHeld, header.capacity);
  header.state = (header.state & ~kReturned) | kQueued;
  // This count is what WaitRequeued compares against.
  ++queued_[IndexOf(header)];
  Log("Queue", header);
  changed_.notify_all();
  return true;
}

bool ScriptedDevice::Start() {
  const std::lock_guard lock(mutex_);
  calls_.push_back("Start");
  return true;
}

bool ScriptedDevice::Release(CaptureBuffer& header) {
  const std::lock_guard lock(mutex_);
  if ((header.state & kQueued) != 0) {
    faults_.push_back("released a queued header");
    return false;
  }
  header.state &= ~kPrepared;
  Log("Release", header);
  return true;
}

bool ScriptedDevice::Reset() {
  const std::lock_guard lock(mutex_);
  calls_.push_back("Reset");
  for (CaptureBuffer* header : headers_) {
    // Only headers still queued come back, marked returned; their data and filled size stay as
    // they are, and nothing is signalled.
    if (header != nullptr && (header->state & kQueued) != 0) {
      header->state = (header->state & ~kQueued) | kReturned;
    }
  }
  return true;
}

bool ScriptedDevice::Close() {
  const std::lock_guard lock(mutex_);
  calls_.push_back("Close");
  return true;
}

void ScriptedDevice::Return(std::vector<int> indexes, std::uint8_t value) {
  const std::lock_guard lock(mutex_);
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    CaptureBuffer* header = headers_[indexes[k]];
    if (header == nullptr || (header->state & kQueued) == 0) {
      faults_.push_back("the test returned a header that is not queued");
      continue;
    }
    // For example, Return({1, 0}, 7) fills slot 1 with 7 and slot 0 with 8.
    std::memset(header->data, value + static_cast<int>(k), header->capacity);
    header->filled = header->capacity;
    header->state = (header->state & ~kQueued) | kReturned;
  }
  // There is a single signal after the whole loop, even when every index was refused.
  notification_->Signal();
}

void ScriptedDevice::SignalWithoutReturn() {
  const std::lock_guard lock(mutex_);
  notification_->Signal();
}

bool ScriptedDevice::WaitRequeued(int index, int returns) {
  std::unique_lock lock(mutex_);
  // For example, after one Queue queued_[i] is 1, so WaitRequeued(i, 1) waits for the second
  // Queue; it gives false after ten seconds.
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return queued_[index] > returns; });
}

std::vector<std::string> ScriptedDevice::Faults() {
  const std::lock_guard lock(mutex_);
  return faults_;
}

std::vector<std::string> ScriptedDevice::Calls() {
  const std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace tonvelle::test
