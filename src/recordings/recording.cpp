// Opening a recording: checks that the path names a readable file that holds
// something, and hands it to the reader for its kind.
#include "recordings/recording.h"

#include "analysis/pitch_analysis.h"
#include "base/file_descriptor.h"
#include "base/message_name.h"
#include "recordings/raw_reader.h"
#include "recordings/sound_file_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvelle {

namespace {

// Why a path that is not a regular file is refused, as the end of a message.
std::string NotRegular(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) {
    return "is a directory";
  }
  return "not a regular file";
}

}  // namespace

std::string ShorterThanOneBlock(const std::string& name, std::size_t samples) {
  return name + ": shorter than one block (" + std::to_string(samples) + " samples at " + std::to_string(kSampleRate) +
         " Hz, " + std::to_string(kBlockSize) + " needed)";
}

std::unique_ptr<Recording> Recording::Open(const std::string& path, bool raw, const SoundCodecs& codecs,
                                           ReadingThreads threads) {
  if (path == "-") {
    FileDescriptor input(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    if (!input.IsOpen()) {
      throw RecordingError("standard input: " + std::string(std::strerror(errno)));
    }
    return std::make_unique<RawReader>(std::move(input), "standard input");
  }
  // The readers name the recording in their messages as these do.
  const std::string name = MessageName(path);
  // Opened without blocking, so that a FIFO with no writer or a device is
  // refused at once instead of waiting for ever; a regular file then reads as usual.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (!file.IsOpen()) {
    const int error = errno;
    // A socket cannot be opened at all; say what it is rather than the system's "no such device".
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      throw RecordingError(name + ": " + NotRegular(status));
    }
    throw RecordingError(name + ": " + std::strerror(error));
  }
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw RecordingError(name + ": " + NotRegular(status));
  }
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  // Files of /proc and /sys tell a size of 0 and still have bytes to read.
  char first = 0;
  if (status.st_size == 0 && ::pread(file.Get(), &first, 1, 0) <= 0) {
    throw RecordingError(name + ": empty file");
  }
  if (raw) {
    return std::make_unique<RawReader>(std::move(file), name);
  }
  return std::make_unique<SoundFileReader>(std::move(file), name, codecs, threads);
}

}  // namespace tonvelle
