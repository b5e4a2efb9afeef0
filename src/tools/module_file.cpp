// A module's file checked against its own ELF headers: the file header, then
// every program header's extent in the file (what the loader maps) and the
// section header table's, which a linker writes at the end of the file, so
// that a file cut anywhere after its program headers is seen as well.
#include "tools/module_file.h"

#include "base/file_descriptor.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// This program's own ELF header, which the linker places at the start of its
// first segment: a module must be of its class, byte order and machine.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace tonvelle {

namespace {

using FileHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

// Where `count` entries of `size` bytes from `offset` on end in the file; the
// largest offset there is when the sum overflows, which no file reaches.
std::uint64_t EndOf(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  if (size != 0 && count > (kLast - offset) / size) {
    return kLast;
  }
  return offset + count * size;
}

bool IsSharedObjectOfThisMachine(const FileHeader& header) {
  const FileHeader& own = __ehdr_start;
  return header.e_ident[EI_CLASS] == own.e_ident[EI_CLASS] && header.e_ident[EI_DATA] == own.e_ident[EI_DATA] &&
         header.e_ident[EI_VERSION] == EV_CURRENT && header.e_type == ET_DYN && header.e_machine == own.e_machine &&
         header.e_phentsize == sizeof(ProgramHeader) &&
         (header.e_shnum == 0 || header.e_shentsize == sizeof(SectionHeader));
}

std::string CutShort(std::uint64_t size, std::uint64_t needed) {
  return "is damaged (cut short: " + std::to_string(size) + " bytes, where its headers need " +
         std::to_string(needed) + ")";
}

std::string Unreadable(int error) { return "cannot be read (" + std::string(std::strerror(error)) + ")"; }

}  // namespace

std::string ModuleFileFault(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0) {
    return Unreadable(errno);
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size == 0) {
    return "is damaged (an empty file)";
  }

  FileHeader header{};
  const ssize_t got = ReadUpToAt(file.Get(), &header, sizeof header, 0);
  if (got < 0) {
    return Unreadable(errno);
  }
  if (static_cast<std::size_t>(got) < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return "is damaged (not an ELF file)";
  }
  if (static_cast<std::size_t>(got) < sizeof header) {
    return CutShort(size, sizeof header);
  }
  if (!IsSharedObjectOfThisMachine(header)) {
    return "is damaged (not a shared object for this machine)";
  }

  std::uint64_t needed = std::max(EndOf(header.e_phoff, header.e_phnum, sizeof(ProgramHeader)),
                                  EndOf(header.e_shoff, header.e_shnum, sizeof(SectionHeader)));
  if (needed > size) {
    return CutShort(size, needed);
  }
  std::vector<ProgramHeader> segments(header.e_phnum);
  const std::size_t tableBytes = segments.size() * sizeof(ProgramHeader);
  const ssize_t table = ReadUpToAt(file.Get(), segments.data(), tableBytes, static_cast<off_t>(header.e_phoff));
  if (table < 0 || static_cast<std::size_t>(table) < tableBytes) {
    return Unreadable(table < 0 ? errno : EIO);  // short only when the file shrank meanwhile
  }
  for (const ProgramHeader& segment : segments) {
    needed = std::max(needed, EndOf(segment.p_offset, 1, segment.p_filesz));
  }
  return needed > size ? CutShort(size, needed) : "";
}

}  // namespace tonvelle
