// The handler only writes a byte into a pipe of its own (which is all a signal
// handler may safely do); whoever waits for the stop polls the pipe's end.
#include "base/stop_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tonvelle::stop_signals {

namespace {

int pipeEnds[2] = {-1, -1};
std::atomic<int> first{0};  // the first stop signal received, 0 before
struct sigaction before[2] {};
constexpr int kSignals[2] = {SIGINT, SIGTERM};

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  if (first.compare_exchange_strong(none, signal)) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

void Catch() {
  // Without the pipe no one could learn of a stop: the signals then keep their
  // default action, which at least ends the program.
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeEnds[0] = pipeEnds[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) {
    sigaction(kSignals[i], &action, &before[i]);
  }
}

int Descriptor() { return pipeEnds[0]; }

bool Received() { return first != 0; }

void Release() {
  for (int i = 0; i < 2; ++i) {
    sigaction(kSignals[i], &before[i], nullptr);
  }
  if (first != 0) {
    std::raise(first);
  }
}

}  // namespace tonvelle::stop_signals
