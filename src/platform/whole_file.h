// Writing a whole file at once under a path taken byte for byte, as the
// command line gave it, with every failure reported in the system's words.
#pragma once

#include <cstddef>
#include <string>

namespace tonvelle {

// Creates or replaces `path` with `size` bytes; false, with the reason, when it cannot.
bool WriteWholeFile(const std::string& path, const char* bytes, std::size_t size, std::string& reason);

}  // namespace tonvelle
