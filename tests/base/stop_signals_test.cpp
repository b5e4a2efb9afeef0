// The stop signals, each test in a child process of its own so that the test
// program's own dispositions stay as they are: a caught signal shows on the
// descriptor and in Received, whatever the signal did before; Release gives
// the signals back what they did, and a stop that came meanwhile then happens.
#include "base/stop_signals.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace tonvelle::test {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// What a signal does before Catch.
enum class Before { Default, Ignored, Handled };

volatile std::sig_atomic_t handled = 0;  // the last signal the program's own handler got

void ProgramsOwnHandler(int signal) { handled = signal; }

void SetBefore(Before before) {
  for (const int signal : kStopSignals) {
    std::signal(signal, before == Before::Default   ? SIG_DFL
                        : before == Before::Ignored ? SIG_IGN
                                                    : ProgramsOwnHandler);
  }
}

// Whether the stop descriptor polls readable, waiting at most `milliseconds` (-1: until it does).
bool Readable(int milliseconds) {
  pollfd stop{stop_signals::Descriptor(), POLLIN, 0};
  return ::poll(&stop, 1, milliseconds) == 1 && (stop.revents & POLLIN) != 0;
}

const char* NameOf(Before before) {
  return before == Before::Default ? "by default" : before == Before::Ignored ? "ignored" : "handled";
}

TEST(StopSignals, ACaughtSignalMakesTheDescriptorReadableAndStaysReceived) {
  for (const int signal : kStopSignals) {
    for (const Before before : {Before::Default, Before::Ignored, Before::Handled}) {
      SCOPED_TRACE(std::string(sigabbrev_np(signal)) + " " + NameOf(before));
      const ChildEnd end = RunInChild([&] {
        SetBefore(before);
        if (stop_signals::Descriptor() != -1) {
          return Failed("a descriptor before Catch");
        }
        stop_signals::Catch();
        if (stop_signals::Descriptor() < 0 || (::fcntl(stop_signals::Descriptor(), F_GETFD) & FD_CLOEXEC) == 0) {
          return Failed("no descriptor, or one that programs started would inherit");
        }
        if (stop_signals::Received() || Readable(0)) {
          return Failed("a stop before any signal");
        }
        std::raise(signal);
        if (!Readable(-1) || !stop_signals::Received()) {
          return Failed("the stop not received");
        }
        if (!Readable(0) || handled != 0) {
          return Failed("the stop not kept, or the program's own handler called");
        }
        return 0;
      });
      EXPECT_EQ(end.status, 0) << end.err;
      EXPECT_EQ(end.signal, 0);
    }
  }
}

TEST(StopSignals, ReleaseGivesBackWhatTheSignalsDidAndLetsAStopThatCameHappen) {
  struct ReleaseCase {
    Before before;
    std::vector<int> raised;  // between Catch and Release
    int endingSignal;         // what ends the child at Release, 0 if nothing
    int handledSignal;        // what the program's own handler got, 0 if nothing
  };
  const ReleaseCase cases[] = {
      {Before::Default, {}, 0, 0},
      {Before::Default, {SIGINT}, SIGINT, 0},
      {Before::Default, {SIGTERM}, SIGTERM, 0},
      {Before::Default, {SIGTERM, SIGINT}, SIGTERM, 0},  // the first stop is the one
      {Before::Ignored, {}, 0, 0},
      {Before::Ignored, {SIGINT, SIGTERM}, 0, 0},
      {Before::Handled, {}, 0, 0},
      {Before::Handled, {SIGINT}, 0, SIGINT},
      {Before::Handled, {SIGTERM, SIGINT}, 0, SIGTERM},
  };
  for (const ReleaseCase& release : cases) {
    std::string raised;
    for (const int signal : release.raised) {
      raised += std::string(" ") + sigabbrev_np(signal);
    }
    SCOPED_TRACE(std::string(NameOf(release.before)) + ", raised:" + raised);
    const ChildEnd end = RunInChild([&] {
      SetBefore(release.before);
      struct sigaction expected[2] {};
      for (int i = 0; i < 2; ++i) {
        sigaction(kStopSignals[i], nullptr, &expected[i]);
      }
      stop_signals::Catch();
      for (const int signal : release.raised) {
        std::raise(signal);
      }
      stop_signals::Release();
      for (int i = 0; i < 2; ++i) {
        struct sigaction now {};
        sigaction(kStopSignals[i], nullptr, &now);
        if (now.sa_handler != expected[i].sa_handler) {
          return Failed(std::string(sigabbrev_np(kStopSignals[i])) + " not given back what it did");
        }
      }
      if (handled != release.handledSignal) {
        return Failed("the program's own handler got " + std::to_string(handled));
      }
      return 0;
    });
    EXPECT_EQ(end.signal, release.endingSignal) << end.err;
    EXPECT_EQ(end.status, release.endingSignal == 0 ? 0 : -1) << end.err;
  }
}

// With no descriptor left for the pipe, a stop signal ends the program as before.
TEST(StopSignals, WithoutADescriptorLeftTheSignalsKeepTheirDefault) {
  const ChildEnd end = RunInChild([] {
    const struct rlimit few {64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &few) != 0) {
      return Failed("cannot limit the descriptors");
    }
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
    stop_signals::Catch();
    if (stop_signals::Descriptor() != -1) {
      return Failed("a descriptor");
    }
    std::raise(SIGTERM);
    return Failed("not ended by SIGTERM");
  });
  EXPECT_EQ(end.signal, SIGTERM) << end.err;
}

}  // namespace
}  // namespace tonvelle::test
