// The bytes go through write(2) until all are written; closing is checked too,
// as some file systems only report a failed write then.
#include "platform/whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tonvelle {

bool WriteWholeFile(const std::string& path, const char* bytes, std::size_t size, std::string& reason) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int error = 0;
  while (size > 0 && error == 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      error = written == 0 ? EIO : errno;
    }
  }
  if (::close(descriptor) != 0 && error == 0) {
    error = errno;
  }
  if (error != 0) {
    reason = std::strerror(error);
  }
  return error == 0;
}

}  // namespace tonvelle
