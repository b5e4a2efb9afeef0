// Reading raw samples from a file or a pipe.
#include "recordings/raw_reader.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvelle {

// The name is stored for error messages; the size is worked out once, here, before anything is
// read.
RawReader::RawReader(FileDescriptor descriptor, std::string name)
    : descriptor_(std::move(descriptor)), name_(std::move(name)) {
  struct stat status {};
  // Only a regular file whose size is above 0 gets a known length. A pipe, a failed fstat or a
  // size of 0 leaves size_ at -1, which Fraction and Samples report as unknown.
  if (::fstat(descriptor_.Get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    size_ = static_cast<double>(status.st_size);
  }
}

// The share is capped at 1, so 9000 bytes read of an 8000-byte size still gives 1.
double RawReader::Fraction() const { return size_ < 0 ? -1 : std::min(read_ / size_, 1.0); }

std::size_t RawReader::Read(std::uint8_t* samples, std::size_t count) {
  const ssize_t got = ReadUpTo(descriptor_.Get(), samples, count);
  if (got < 0) {
    throw RecordingError(name_ + ": read error (" + std::strerror(errno) + ")");
  }
  // Each byte is one sample, so progress counts bytes.
  read_ += static_cast<double>(got);
  return static_cast<std::size_t>(got);
}

}  // namespace tonvelle
