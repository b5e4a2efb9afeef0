// libsndfile walks the texts of a WAV's lists with a 32-bit count of the bytes
// it has read; SpinsLibsndfile finds the lists on which that count wraps.
#include "recordings/libsndfile_lists.h"

#include "base/file_descriptor.h"
#include "recordings/little_endian.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace tonvelle {

namespace {

std::uint32_t Read32(const unsigned char* bytes, bool bigEndian) {
  return bigEndian ? __builtin_bswap32(Little32(bytes)) : Little32(bytes);
}

bool Is(const unsigned char* name, const char* id) { return std::memcmp(name, id, 4) == 0; }

// Whether libsndfile, walking the texts of the list whose size is at `list`,
// would meet a text it skips whose size, added to its 32-bit count of the
// bytes it has read, wraps around: it then spins for minutes on a file of a
// few bytes. The walk follows libsndfile's own; it stops, harmless, wherever
// libsndfile would leave the list or act on what it reads.
bool WrapsTheTextWalk(const std::vector<unsigned char>& bytes, std::size_t list, bool bigEndian) {
  static constexpr std::array<const char*, 14> kTexts = {"ISFT", "ICOP", "IARL", "IART", "ICMT", "ICRD", "IENG",
                                                        "IGNR", "INAM", "IPRD", "ISBJ", "ISRC", "IAUT", "ITRK"};
  const std::size_t start = list + 4;
  const std::uint32_t length = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(Read32(&bytes[list], bigEndian), bytes.size() - std::min(start, bytes.size())));
  std::uint32_t read = 0;
  while (read < length && start + read + 8 <= bytes.size()) {
    const unsigned char* marker = &bytes[start + read];
    read += 4;
    // A list's kind, inside it, is only a name; on the other names it acts on,
    // libsndfile leaves the walk.
    if (Is(marker, "adtl") || Is(marker, "INFO")) {
      continue;
    }
    if (LibsndfileActsOnListName(marker)) {
      return false;
    }
    std::uint32_t size = Read32(marker + 4, bigEndian);
    read += 4;
    size += size & 1;
    const bool text = std::any_of(kTexts.begin(), kTexts.end(), [&](const char* id) { return Is(marker, id); });
    if (text) {
      if (size >= 2048 || size >= length) {
        return false;
      }
    } else if (std::uint64_t{read} + size > UINT32_MAX) {
      return true;
    } else if (read + size > length || size >= length) {
      return false;
    }
    read += size;
  }
  return false;
}

}  // namespace

bool LibsndfileActsOnListName(const unsigned char* name) {
  static constexpr std::array<const char*, 9> kActedOn = {"INFO", "adtl", "exif", "data", "labl",
                                                          "note", "ltxt", "DISP", "\0\0\0\0"};
  return std::any_of(kActedOn.begin(), kActedOn.end(), [&](const char* id) { return Is(name, id); });
}

// A WAV whose list libsndfile would walk into such a spin. Its lists may lie
// anywhere it walks, the sound's end included, so every place in the first
// and the last MiB that names a list is tried.
bool SpinsLibsndfile(int file) {
  struct stat status {};
  std::array<unsigned char, 12> riff{};
  if (::fstat(file, &status) != 0 || ReadUpToAt(file, riff.data(), riff.size(), 0) != 12 ||
      std::memcmp(&riff[8], "WAVE", 4) != 0) {
    return false;
  }
  const bool bigEndian = std::memcmp(&riff[0], "RIFX", 4) == 0;
  constexpr std::int64_t kSearched = 1 << 20;
  for (const std::int64_t from : {std::int64_t{0}, std::max<std::int64_t>(status.st_size - kSearched, kSearched)}) {
    std::vector<unsigned char> bytes(
        static_cast<std::size_t>(std::clamp<std::int64_t>(status.st_size - from, 0, kSearched)));
    if (bytes.empty() || ReadUpToAt(file, bytes.data(), bytes.size(), static_cast<off_t>(from)) !=
                             static_cast<ssize_t>(bytes.size())) {
      continue;
    }
    for (const char* name : {"LIST", "INFO"}) {
      const unsigned char* const end = bytes.data() + bytes.size();
      for (auto* at = static_cast<const unsigned char*>(::memmem(bytes.data(), bytes.size(), name, 4));
           at != nullptr && at + 8 <= end;
           at = static_cast<const unsigned char*>(::memmem(at + 1, static_cast<std::size_t>(end - at - 1), name, 4))) {
        if (WrapsTheTextWalk(bytes, static_cast<std::size_t>(at - bytes.data()) + 4, bigEndian)) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace tonvelle
