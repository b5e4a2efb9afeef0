// Writing a whole file at once under a path taken byte for byte, as the
// command line gave it, with every failure reported in the system's words.
#pragma once

#include <cstddef>
#include <string>

namespace tonvelle {

// Creates or replaces `path` with `size` bytes; false, with the reason, when it
// cannot. The bytes go to a file of their own beside it, which takes the name
// only once all are written: on any failure, or if the program is stopped on
// the way, the file of that name is as it was and nothing else is left (but for
// a kill in the instant between the two names, which leaves a ".tonvelle-*.tmp"
// beside it). A symbolic link is followed to the file it names, even one that
// does not exist yet; what is not a regular file, or may not be written, is refused.
bool WriteWholeFile(const std::string& path, const char* bytes, std::size_t size, std::string& reason);

}  // namespace tonvelle
