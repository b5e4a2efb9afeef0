// The picture is encoded in memory, where it cannot fail for want of room, and
// then written with the system's own calls, so that a failure is told once, in
// our words, and the file name never goes through a text conversion.
#include "app/picture_file.h"

#include <QBuffer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tonvelle {

namespace {

bool WriteAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool WritePicture(const QImage& picture, const std::string& path, std::string& reason) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    reason = "cannot encode the picture";
    return false;
  }
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(descriptor, png.constData(), static_cast<std::size_t>(png.size()));
  const int writeError = errno;
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed) {
    reason = std::strerror(written ? errno : writeError);
    return false;
  }
  return true;
}

}  // namespace tonvelle
