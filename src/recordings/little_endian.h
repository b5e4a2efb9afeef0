// Numbers as RIFF files store them, least significant byte first.
#pragma once

#include <cstdint>

namespace tonvelle {

inline std::uint32_t Little16(const unsigned char* bytes) { return bytes[0] | bytes[1] << 8; }
inline std::uint32_t Little32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace tonvelle
