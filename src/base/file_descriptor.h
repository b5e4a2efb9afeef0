// An open file descriptor with exactly one owner, closed exactly once: when
// threads open and close files side by side, a descriptor closed twice may be
// another thread's file by then.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <unistd.h>
#include <utility>

namespace tonvelle {

class FileDescriptor {
public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ >= 0; }

private:
  int descriptor_ = -1;
};

// Calls `readSome(filled)`, a read of the bytes after the first `filled`,
// until `count` bytes are in or the input ends; how many came, or -1 with errno.
template <typename ReadSome>
ssize_t ReadUntilFull(std::size_t count, ReadSome readSome) {
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = readSome(filled);
    if (got == 0) {
      break;
    }
    if (got < 0 && errno != EINTR) {
      return -1;
    }
    filled += static_cast<std::size_t>(std::max<ssize_t>(got, 0));
  }
  return static_cast<ssize_t>(filled);
}

// Reads from `descriptor` until `count` bytes are in or the input ends (a pipe
// gives what it has at each read); how many came, or -1 with errno on a failure.
inline ssize_t ReadUpTo(int descriptor, void* bytes, std::size_t count) {
  return ReadUntilFull(count, [&](std::size_t filled) {
    return ::read(descriptor, static_cast<char*>(bytes) + filled, count - filled);
  });
}

// As ReadUpTo, from `offset` on, leaving the descriptor's own offset where it is.
inline ssize_t ReadUpToAt(int descriptor, void* bytes, std::size_t count, off_t offset) {
  return ReadUntilFull(count, [&](std::size_t filled) {
    return ::pread(descriptor, static_cast<char*>(bytes) + filled, count - filled,
                   offset + static_cast<off_t>(filled));
  });
}

}  // namespace tonvelle
