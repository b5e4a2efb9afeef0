// The bytes go into an unnamed file of the target's directory (O_TMPFILE),
// which vanishes by itself if the program ends before it is complete; once all
// is written and synced it is linked under a temporary name and renamed over
// the target, with the stop signals held back for those two steps. Where the
// file system has no unnamed files, a named temporary file takes its place.
#include "base/whole_file.h"

#include "base/file_descriptor.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvelle {

namespace {

// The file that writing `path` replaces: the end of its links, if it is one,
// whether or not that file exists yet.
std::string TargetOf(const std::string& path) {
  std::filesystem::path target = path;
  std::error_code error;
  for (int hop = 0; hop < 40 && std::filesystem::is_symlink(target, error); ++hop) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) {
      break;
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int descriptor, const char* bytes, std::size_t size, std::string& reason) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      reason = std::strerror(written == 0 ? EIO : errno);
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  if (::fsync(descriptor) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

// Holds back the signals that end a program, so that a stop between giving the
// file a temporary name and its own name leaves no temporary file behind.
class HeldSignals {
public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

private:
  sigset_t previous_{};
};

// A name beside `target` that no file has yet, made from `attempt`.
std::string TemporaryName(const std::string& target, int attempt) {
  return DirectoryOf(target) + "/.tonvelle-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

// Links the unnamed file under a temporary name, then renames it over `target`.
bool NameUnnamedFile(int descriptor, const std::string& target, std::string& reason) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  const HeldSignals held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(target, attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      if (::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
      }
      reason = std::strerror(errno);
      ::unlink(temporary.c_str());
      return false;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  reason = std::strerror(errno);
  return false;
}

// A file that replaces another keeps its permissions; a new one has the umask's.
bool KeepPermissions(int descriptor, const std::optional<mode_t>& replaced, std::string& reason) {
  if (replaced && ::fchmod(descriptor, *replaced) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

// Writes a named temporary file beside `target` and renames it over `target`.
bool WriteNamedTemporary(const std::string& target, const std::optional<mode_t>& replaced, const char* bytes,
                         std::size_t size, std::string& reason) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(target, attempt);
    const FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.IsOpen()) {
      if (errno == EEXIST) {
        continue;
      }
      reason = std::strerror(errno);
      return false;
    }
    const HeldSignals held;
    const bool written = KeepPermissions(file.Get(), replaced, reason) && WriteAll(file.Get(), bytes, size, reason);
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) {
      return true;
    }
    if (written) {
      reason = std::strerror(errno);
    }
    ::unlink(temporary.c_str());
    return false;
  }
  reason = std::strerror(EEXIST);
  return false;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const char* bytes, std::size_t size, std::string& reason) {
  const std::string target = TargetOf(path);
  struct stat status {};
  std::optional<mode_t> replaced;
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      reason = S_ISDIR(status.st_mode) ? "is a directory" : "not a regular file";
      return false;
    }
    // A file its owner made read-only stays as it is, as writing it in place would.
    if (::access(target.c_str(), W_OK) != 0) {
      reason = std::strerror(errno);
      return false;
    }
    replaced = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    // A loop of links, too long a name, a folder that may not be searched: a
    // rename would put the file in place of the last link it reached.
    reason = std::strerror(errno);
    return false;
  }
  // An unnamed file is given its name through /proc, which a chroot may lack.
  const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
  const FileDescriptor unnamed(
      procMounted ? ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1);
  if (!unnamed.IsOpen()) {
    if (procMounted && errno != EOPNOTSUPP && errno != EISDIR) {
      reason = std::strerror(errno);
      return false;
    }
    return WriteNamedTemporary(target, replaced, bytes, size, reason);
  }
  return KeepPermissions(unnamed.Get(), replaced, reason) && WriteAll(unnamed.Get(), bytes, size, reason) &&
         NameUnnamedFile(unnamed.Get(), target, reason);
}

}  // namespace tonvelle
