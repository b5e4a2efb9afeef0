// The picture is encoded in memory, where it cannot fail for want of room, and
// then written as a whole file, so that a failure is told once, in our words,
// and the file name never goes through a text conversion.
#include "app/picture_file.h"

#include "base/whole_file.h"

#include <QBuffer>

namespace tonvelle {

bool WritePicture(const QImage& picture, const std::string& path, std::string& reason) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    reason = "cannot encode the picture";
    return false;
  }
  return WriteWholeFile(path, png.constData(), static_cast<std::size_t>(png.size()), reason);
}

}  // namespace tonvelle
