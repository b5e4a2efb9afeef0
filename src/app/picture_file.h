// Writing a picture as a PNG file under a path taken byte for byte, as the
// command line gave it, whatever its encoding.
#pragma once

#include <QImage>

#include <string>

namespace tonvelle {

// Writes `picture` to `path`; false, with the reason, when it cannot.
bool WritePicture(const QImage& picture, const std::string& path, std::string& reason);

}  // namespace tonvelle
