// The program's texts, UTF-8 in the sources, as Qt strings.
#pragma once

#include <QString>

#include <string_view>

namespace tonvelle {

inline QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tonvelle
