// Writing a whole file: what it creates, replaces and follows, and, on every
// failure, the system's reason with everything left as it was, no temporary
// file beside it.
#include "base/whole_file.h"
#include "child_process.h"
#include "support/run_program.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvelle::test {
namespace {

namespace fs = std::filesystem;

// Everything under `directory`, each entry with its kind and what it holds: a
// leftover file, a change of contents, of permissions or of a link shows in it.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  // Keys are paths relative to `directory`, so two snapshots of one folder taken at different
  // times compare entry by entry.
  std::map<std::string, std::string> entries;
  // The iterator does not follow links to folders by default, so a link into a folder shows once
  // as a link and not again as the folder's contents.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().lexically_relative(directory).string();
    // symlink_status describes a link itself; a change to what it names shows in that file's own
    // entry instead.
    const fs::file_status status = entry.symlink_status();
    std::ostringstream permissions;
    // Printed in octal like FileEntry, so a file with mode 0640 shows as "file 640: ..." in both,
    // and the two compare equal.
    permissions << std::oct << static_cast<unsigned>(status.permissions());
    if (fs::is_symlink(status)) {
      // read_symlink gives the stored text, not the resolved path, so a link compares as it was
      // written.
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      entries[name] = "file " + permissions.str() + ": " + ReadFile(entry.path());
    } else {
      // Folders, FIFOs and devices record their type number and permissions, so a chmod of a
      // folder shows as a change.
      entries[name] = "other " + std::to_string(static_cast<int>(status.type())) + " " + permissions.str();
    }
  }
  return entries;
}

// chmod comes after the bytes and is not affected by the umask, so the file ends with exactly
// `mode`.
void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  ::chmod(path.c_str(), mode);
}

mode_t CurrentUmask() {
  // The umask can only be read by setting it; it is set to 0 and put back at once.
  const mode_t now = ::umask(0);
  ::umask(now);
  return now;
}

// How Snapshot shows a regular file.
std::string FileEntry(mode_t mode, const std::string& contents) {
  std::ostringstream entry;
  entry << "file " << std::oct << mode << ": " << contents;
  return entry.str();
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // The file type bits are masked off, so a regular file with mode 0100640 compares as 0640; a
  // failed stat leaves the zeroed struct and gives 0.
  return status.st_mode & 07777;
}

// Reads the calling thread's blocked signals: a null new set makes pthread_sigmask only report the
// mask.
std::vector<int> BlockedSignals() {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  std::vector<int> blocked;
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (sigismember(&mask, signal) == 1) {
      blocked.push_back(signal);
    }
  }
  return blocked;
}

// Contents of a few sizes: none, bytes that include a nul, and more than one
// write of the file system takes at once.
std::vector<std::string> SomeContents() {
  return {std::string(), std::string("abc\0def\n", 8), std::string(3'000'001, 'x')};
}

TEST(WholeFile, CreatesAFileWithTheBytesAndTheUmasksPermissions) {
  const TemporaryDirectory directory;
  // With umask 027 a new file gets 0666 & ~027 = 0640, the mode checked below; the old umask is
  // put back after the loop.
  const mode_t umaskBefore = ::umask(027);
  const std::vector<int> blockedBefore = BlockedSignals();
  for (const std::string& contents : SomeContents()) {
    SCOPED_TRACE(contents.size());
    const std::string path = directory.File("new-" + std::to_string(contents.size()));
    std::string reason;
    EXPECT_TRUE(WriteWholeFile(path, contents.data(), contents.size(), reason)) << reason;
    EXPECT_EQ(ReadFile(path), contents);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(BlockedSignals(), blockedBefore) << "the signals held back are let go";
  }
  ::umask(umaskBefore);
  // Each size writes its own name, so exactly three entries are expected, one per content; any
  // more would be a leftover temporary file.
  EXPECT_EQ(Snapshot(directory.File("")).size(), SomeContents().size()) << "no temporary file is left";
}

TEST(WholeFile, ReplacesAFileWholeAndKeepsItsPermissions) {
  const TemporaryDirectory directory;
  const std::string path = directory.File("file");
  for (const std::string& contents : SomeContents()) {
    SCOPED_TRACE(contents.size());
    // 0604 is rewritten each round and is expected on the new file, so keeping it shows the mode
    // was carried over rather than derived from the umask.
    WriteText(path, "what was there before, longer than some of what replaces it", 0604);
    // A second name for the old file keeps the old bytes: they are replaced, not written over.
    ASSERT_EQ(::link(path.c_str(), directory.File("old").c_str()), 0);
    std::string reason;
    EXPECT_TRUE(WriteWholeFile(path, contents.data(), contents.size(), reason)) << reason;
    EXPECT_EQ(ReadFile(path), contents);
    EXPECT_EQ(ModeOf(path), 0604u);
    EXPECT_EQ(ReadFile(directory.File("old")), "what was there before, longer than some of what replaces it");
    ::unlink(directory.File("old").c_str());
    // The old name was unlinked just above, so only "file" should remain.
    EXPECT_EQ(Snapshot(directory.File("")).size(), 1u) << "no temporary file is left";
  }
}

TEST(WholeFile, FollowsSymbolicLinksToTheFileTheyName) {
  struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    std::string target;                                      // the file that gets the bytes
    bool targetExists;
  };
  const TemporaryDirectory directory;
  // File("") ends with a slash, so names are appended directly, and the absolute link points into
  // this folder.
  const std::string top = directory.File("");
  const LinkCase cases[] = {
      {"a link to a file beside it", {{"link", "target"}}, "target", true},
      {"a link into a folder", {{"link", "sub/target"}}, "sub/target", true},
      {"a link in a folder, out of it", {{"sub/link", "../target"}}, "target", true},
      {"an absolute link", {{"link", top + "sub/target"}}, "sub/target", true},
      {"a link to a link", {{"link", "sub/link"}, {"sub/link", "target"}}, "sub/target", true},
      {"a dangling link", {{"link", "target"}}, "target", false},
      {"a dangling link into a folder", {{"link", "sub/target"}}, "sub/target", false},
      {"a dangling link to a link", {{"link", "sub/link"}, {"sub/link", "../target"}}, "target", false},
  };
  for (const LinkCase& linkCase : cases) {
    SCOPED_TRACE(linkCase.what);
    // Each case starts from an empty "sub" and no "target" or "link"; removing "sub" also removes
    // any "sub/link".
    fs::remove_all(top + "sub");
    fs::remove(top + "target");
    fs::remove(top + "link");
    fs::create_directory(top + "sub");
    for (const auto& [name, to] : linkCase.links) {
      fs::create_symlink(to, top + name);
    }
    if (linkCase.targetExists) {
      WriteText(top + linkCase.target, "old", 0600);
    }
    // Only the target's entry should change: an existing one keeps its 0600, a new one gets 0666
    // less the umask, e.g. 0644 under umask 022.
    std::map<std::string, std::string> expected = Snapshot(top);
    expected[linkCase.target] = FileEntry(linkCase.targetExists ? 0600 : 0666 & ~CurrentUmask(), "new");
    std::string reason;
    // The write goes through the first link listed; in the chains that is "link", which resolves
    // through "sub/link".
    ASSERT_TRUE(WriteWholeFile(top + linkCase.links.front().first, "new", 3, reason)) << reason;
    EXPECT_EQ(Snapshot(top), expected) << "the links as they were, the file they name written";
  }
}

// What the child does before it writes, as a user may meet it.
enum class Writer {
  Plain,
  OnAFullDisk,   // files limited to 512 bytes: a write past that fails with "File too large"
  Unprivileged,  // nobody if root, who passes every permission check
  AnotherUser,   // nobody, from root only: the files prepared are then another's
};

// The child's exit status when it cannot become nobody.
constexpr int kCannotDropPrivileges = 77;

// Returns 0 for the child to go on, or the status the child is to end with.
int BecomeWriter(Writer writer) {
  if (writer == Writer::OnAFullDisk) {
    const struct rlimit limit {512, 512};
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the child.
    std::signal(SIGXFSZ, SIG_IGN);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : Failed("cannot limit the size of files");
  }
  // Only root can switch to nobody, which makes the files root prepared belong to another user.
  if (writer == Writer::AnotherUser && ::geteuid() != 0) {
    return kCannotDropPrivileges;
  }
  if (writer != Writer::Plain && ::geteuid() == 0) {
    const uid_t nobody = 65534;
    // Groups and group id are set first, because after setuid to nobody the process may no longer
    // change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      return kCannotDropPrivileges;
    }
  }
  return 0;
}

TEST(WholeFile, LeavesEverythingAsItWasWhenItCannotWrite) {
  struct FailureCase {
    const char* what;
    std::function<void(const std::string&)> prepare;  // given the folder, with a slash
    std::string path;                                 // under the folder
    Writer writer;
    std::string reason;
  };
  const auto nothing = [](const std::string&) {};
  const auto oldFile = [](const std::string& top) { WriteText(top + "file", "old bytes", 0666); };
  // The file inside stays writable (0666) while its folder is read-only, so nothing can be created
  // or renamed in that folder.
  const auto readOnlyFolder = [](const std::string& top) {
    fs::create_directory(top + "locked");
    WriteText(top + "locked/file", "old bytes", 0666);
    ::chmod((top + "locked").c_str(), 0555);
  };
  const FailureCase cases[] = {
      {"a folder", [](const std::string& top) { fs::create_directory(top + "folder"); }, "folder", Writer::Plain,
       "is a directory"},
      {"a link to a folder",
       [](const std::string& top) {
         // A link to a folder is expected to give the same reason as the folder itself, so the
         // link is followed before the check.
         fs::create_directory(top + "folder");
         fs::create_symlink("folder", top + "link");
       },
       "link", Writer::Plain, "is a directory"},
      {"a FIFO, with no reader", [](const std::string& top) { ::mkfifo((top + "fifo").c_str(), 0644); }, "fifo",
       Writer::Plain, "not a regular file"},
      {"a link to a device", [](const std::string& top) { fs::create_symlink("/dev/null", top + "link"); }, "link",
       Writer::Plain, "not a regular file"},
      {"a missing folder", nothing, "missing/file", Writer::Plain, std::strerror(ENOENT)},
      {"a dangling link into a missing folder",
       [](const std::string& top) { fs::create_symlink("missing/file", top + "link"); }, "link", Writer::Plain,
       std::strerror(ENOENT)},
      {"a path through a file", oldFile, "file/file", Writer::Plain, std::strerror(ENOTDIR)},
      {"a loop of links",
       [](const std::string& top) {
         // Each link names the other, so resolving "a" never ends and gives ELOOP.
         fs::create_symlink("b", top + "a");
         fs::create_symlink("a", top + "b");
       },
       "a", Writer::Plain, std::strerror(ELOOP)},
      {"too long a name", nothing, std::string(300, 'n'), Writer::Plain, std::strerror(ENAMETOOLONG)},
      {"a new file on a full disk", nothing, "file", Writer::OnAFullDisk, std::strerror(EFBIG)},
      {"a file replaced on a full disk", oldFile, "file", Writer::OnAFullDisk, std::strerror(EFBIG)},
      {"a file its owner made read-only",
       [](const std::string& top) { WriteText(top + "file", "old bytes", 0444); }, "file", Writer::Unprivileged,
       std::strerror(EACCES)},
      {"a file in a folder that may not be written", readOnlyFolder, "locked/file", Writer::Unprivileged,
       std::strerror(EACCES)},
      {"a new file in a folder that may not be written", readOnlyFolder, "locked/new", Writer::Unprivileged,
       std::strerror(EACCES)},
      // Anyone may write the file, but in such a folder only its owner may
      // replace it: the new file, already written, cannot take the name.
      {"another's file in a folder for all with the sticky bit",
       [](const std::string& top) {
         fs::create_directory(top + "shared");
         ::chmod((top + "shared").c_str(), 01777);
         WriteText(top + "shared/file", "old bytes", 0666);
       },
       "shared/file", Writer::AnotherUser, std::strerror(EPERM)},
  };
  // 600 bytes exceed the 512-byte file size limit of OnAFullDisk, so that writer fails partway
  // through.
  const std::string bytes(600, 'b');
  bool skipped = false;
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.what);
    // A new folder per case keeps one case's files out of another's snapshots.
    const TemporaryDirectory directory;
    const std::string top = directory.File("");
    ::chmod(top.c_str(), 0777);  // for nobody too
    failure.prepare(top);
    // Taken in the parent before the child runs, so it holds what the child had to leave
    // untouched.
    const std::map<std::string, std::string> before = Snapshot(top);
    // The size limit, the ignored SIGXFSZ and the switch to nobody all stay inside the child
    // process.
    const ChildEnd end = RunInChild([&] {
      const int became = BecomeWriter(failure.writer);
      if (became != 0) {
        return became;
      }
      std::string reason;
      if (WriteWholeFile(top + failure.path, bytes.data(), bytes.size(), reason)) {
        return Failed("written");
      }
      // The reason goes to standard error for the parent to compare with the expected text; status
      // 0 means the write failed as required.
      std::fprintf(stderr, "%s", reason.c_str());
      return 0;
    });
    // Taken before the chmod below, so the locked folder's 0555 is part of the comparison; in
    // cases without that folder the chmod finds nothing and does nothing.
    const std::map<std::string, std::string> after = Snapshot(top);
    ::chmod((top + "locked").c_str(), 0755);  // for the folder to be removed
    // A case that cannot drop privileges is left out, while the other cases are still checked.
    if (end.status == kCannotDropPrivileges) {
      skipped = true;
      continue;
    }
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.err, failure.reason);
    EXPECT_EQ(after, before);
  }
  // The skip comes only after every case has run, so the cases that could run are still checked.
  if (skipped) {
    GTEST_SKIP() << "cannot become nobody, to whom permissions apply, or another user than the files' owner: "
                    "the cases of permissions are left out";
  }
}

}  // namespace
}  // namespace tonvelle::test
