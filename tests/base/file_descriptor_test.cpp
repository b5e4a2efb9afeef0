// File descriptors: each closed once, by its one owner; and the reads that
// gather a count of bytes from pieces, through interruptions, to the end.
#include "base/file_descriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tonvelle::test {
namespace {

// fcntl with F_GETFD fails on a closed descriptor, so this checks the kernel's view directly
// rather than the wrapper's.
bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(FileDescriptor, ClosesEachDescriptorOnceByItsOneOwner) {
  const int first = OpenNull();
  const int second = OpenNull();
  {
    FileDescriptor owner(first);
    FileDescriptor moved(std::move(owner));
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_EQ(moved.Get(), first);
    FileDescriptor other(second);
    other = std::move(moved);  // the descriptor `other` had goes with `moved`
    EXPECT_EQ(other.Get(), first);
    // Neither the move construction nor the move assignment has closed anything yet; `second` now
    // sits in `moved` and is closed only when `moved` leaves this scope.
    EXPECT_TRUE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
  }
  EXPECT_FALSE(IsOpen(first));
  EXPECT_FALSE(IsOpen(second));
  EXPECT_FALSE(FileDescriptor().IsOpen());
}

// A pair of pipe ends, owned.
struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
};

Pipe MakePipe() {
  int ends[2];
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

TEST(FileDescriptor, ReadUpToGathersPiecesUntilTheCountOrTheEnd) {
  struct PieceCase {
    std::vector<std::string> pieces;  // written one after another, then the end
    std::size_t count;
    std::string read;
  };
  const PieceCase cases[] = {
      {{"ab", "cd", "ef"}, 6, "abcdef"},
      {{"ab", "cd", "ef"}, 4, "abcd"},
      {{"ab", "cd"}, 6, "abcd"},
      {{}, 6, ""},
      {{std::string(200'000, 'p')}, 200'000, std::string(200'000, 'p')},  // more than a pipe holds
  };
  for (const PieceCase& piece : cases) {
    SCOPED_TRACE(piece.count);
    // Each case gets a fresh pipe, because the writer's end is closed after its pieces and the
    // reader depends on that end-of-file.
    Pipe pipe = MakePipe();
    // The writer's end closes when it has written its pieces.
    std::jthread writer([&pieces = piece.pieces, writeEnd = std::move(pipe.write)] {
      for (const std::string& bytes : pieces) {
        // A write may take fewer bytes than asked, as it does for the 200,000-byte piece while the
        // reader drains the pipe, so the loop goes on from `done`.
        for (std::size_t done = 0; done < bytes.size();) {
          const ssize_t written = ::write(writeEnd.Get(), bytes.data() + done, bytes.size() - done);
          ASSERT_GT(written, 0);
          done += static_cast<std::size_t>(written);
        }
      }
    });
    std::string read(piece.count, '\0');
    // The read must run alongside the writer thread; otherwise a piece larger than the pipe's
    // buffer would block the writer forever.
    const ssize_t got = ReadUpTo(pipe.read.Get(), read.data(), read.size());
    writer.join();
    ASSERT_EQ(got, static_cast<ssize_t>(piece.read.size()));
    // With pieces "ab" and "cd" and a count of 6, `got` is 4, so the buffer shrinks from 6 to 4
    // bytes before comparing.
    read.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(read, piece.read);
  }
}

TEST(FileDescriptor, ReadUntilFullGoesOnAfterAnInterruptionAndStopsAtAFailure) {
  struct Answer {
    ssize_t got;
    int error;
  };
  struct InterruptCase {
    const char* what;
    std::vector<Answer> answers;       // one for each read, in turn
    std::vector<std::size_t> filledAt;  // the bytes already in at each read
    ssize_t result;
  };
  const InterruptCase cases[] = {
      {"interrupted, then all", {{-1, EINTR}, {8, 0}}, {0, 0}, 8},
      {"a piece, interrupted, the rest", {{3, 0}, {-1, EINTR}, {5, 0}}, {0, 3, 3}, 8},
      {"a piece, then the end", {{3, 0}, {0, 0}}, {0, 3}, 3},
      {"a piece, then a failure", {{3, 0}, {-1, EIO}}, {0, 3}, -1},
  };
  for (const InterruptCase& interrupt : cases) {
    SCOPED_TRACE(interrupt.what);
    std::vector<std::size_t> filledAt;
    // The callback stands in for a read: each call takes the next Answer in turn, records how many
    // bytes were already filled, and sets errno. In the second case, 3 bytes arrive, the EINTR
    // retry still sees 3 filled, and 5 more reach the total of 8.
    const ssize_t result = ReadUntilFull(8, [&](std::size_t filled) {
      const Answer answer = interrupt.answers.at(filledAt.size());
      filledAt.push_back(filled);
      errno = answer.error;
      return answer.got;
    });
    EXPECT_EQ(result, interrupt.result);
    EXPECT_EQ(filledAt, interrupt.filledAt);
    if (result < 0) {
      EXPECT_EQ(errno, EIO) << "the failure's errno kept for the caller";
    }
  }
}

TEST(FileDescriptor, ReadUpToAtReadsFromTheOffsetAndLeavesTheDescriptorsOwn) {
  Pipe pipe = MakePipe();
  char path[] = "/tmp/tonvelle-descriptor-XXXXXX";
  // The name is unlinked at once; the file lives on through the descriptor and goes away when it
  // closes.
  const FileDescriptor file(::mkstemp(path));
  ::unlink(path);
  ASSERT_EQ(::write(file.Get(), "0123456789", 10), 10);
  ASSERT_EQ(::lseek(file.Get(), 2, SEEK_SET), 2);
  char bytes[8] = {};
  EXPECT_EQ(ReadUpToAt(file.Get(), bytes, 4, 5), 4);
  EXPECT_EQ(std::string(bytes, 4), "5678");
  // From offset 7 in 10 bytes, only 3 remain, so a count of 8 yields 3.
  EXPECT_EQ(ReadUpToAt(file.Get(), bytes, 8, 7), 3) << "to the end of the file";
  EXPECT_EQ(std::string(bytes, 3), "789");
  EXPECT_EQ(::lseek(file.Get(), 0, SEEK_CUR), 2);
  EXPECT_EQ(ReadUpToAt(pipe.read.Get(), bytes, 1, 0), -1) << "a pipe has no offsets";
  EXPECT_EQ(errno, ESPIPE);
}

}  // namespace
}  // namespace tonvelle::test
