// Opening a recording: checks that the path names a readable, non-empty file and
// hands it to the reader for its kind.
#include "platform/recording.h"

#include "platform/raw_reader.h"
#include "platform/sound_file_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvelle {

std::unique_ptr<Recording> Recording::Open(const std::string& path, bool raw) {
  if (path == "-") {
    return std::make_unique<RawReader>(STDIN_FILENO, "standard input");
  }
  // Opened without blocking, so that a FIFO with no writer or a device is
  // refused at once instead of waiting for ever; a regular file then reads as usual.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    throw RecordingError(path + ": " + std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool directory = S_ISDIR(status.st_mode);
    ::close(descriptor);
    throw RecordingError(path + (directory ? ": is a directory" : ": not a regular file"));
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  if (status.st_size == 0) {
    ::close(descriptor);
    throw RecordingError(path + ": empty file");
  }
  if (raw) {
    return std::make_unique<RawReader>(descriptor, path);
  }
  return std::make_unique<SoundFileReader>(descriptor, path);
}

}  // namespace tonvelle
