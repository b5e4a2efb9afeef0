// The main loop and the context of a connection to PulseAudio.
#include "sound/pulse_client.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace tonvelle {

// answerTimeout_ is the limit that Complete uses when no other is given.
PulseClient::PulseClient(std::chrono::milliseconds answerTimeout)
    : answerTimeout_(answerTimeout),
      loop_(pa_mainloop_new()) {
  if (loop_ != nullptr) {
    // Every wait of the loop now goes through Poll, which handles Interrupt and held waits. A null
    // loop is left for Connect to report.
    pa_mainloop_set_poll_func(loop_, &PulseClient::Poll, this);
  }
}

PulseClient::~PulseClient() {
  Disconnect();
  if (loop_ != nullptr) {
    pa_mainloop_free(loop_);
  }
}

// Clears any earlier expiry, then arms a loop timer that sets answerOverdue_. The timer fires only
// while the loop is iterated, and Failed reports it as a server that does not answer.
PulseClient::Deadline::Deadline(PulseClient& client, std::chrono::milliseconds duration) : client_(client) {
  client_.answerOverdue_ = false;
  pa_mainloop_api* api = pa_mainloop_get_api(client_.loop_);
  timeval when{};
  // Milliseconds become microseconds after the current time: 500 ms adds 500000 µs.
  pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(duration.count()) * PA_USEC_PER_MSEC);
  timer_ = api->time_new(
      api, &when,
      [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
        static_cast<PulseClient*>(data)->answerOverdue_ = true;
      },
      &client_);
}

// The timer is freed so it cannot fire after this wait. The flag is cleared so the next wait
// starts fresh.
PulseClient::Deadline::~Deadline() {
  if (timer_ != nullptr) {
    pa_mainloop_get_api(client_.loop_)->time_free(timer_);
  }
  client_.answerOverdue_ = false;
}

// Each context holds a socket and a pool of shared memory: one that is not
// released costs the process descriptors and address space for good.
bool PulseClient::Connect(SoundFailure& failure) {
  // A repeated Connect first releases the previous context.
  Disconnect();
  // Poll always listens on interruptEvent_, so it must be open.
  if (loop_ == nullptr || !interruptEvent_.IsOpen()) {
    failure = {SoundFailure::Kind::NoServer, "cannot start the sound client's loop"};
    return false;
  }
  context_ = pa_context_new(pa_mainloop_get_api(loop_), "Tonvelle");
  if (context_ == nullptr) {
    failure = {SoundFailure::Kind::NoServer, "cannot create a sound client"};
    return false;
  }
  // Never start a sound server of our own: the desktop's is the one to use.
  bool connected = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  if (!connected) {
    failure = {SoundFailure::Kind::NoServer, pa_strerror(pa_context_errno(context_))};
  } else {
    // Connecting is asynchronous: it succeeds only once the context's state reaches ready.
    connected = WaitForAnswer([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; }, failure);
  }
  if (!connected) {
    // A half-made context is released so that its socket and memory are not kept.
    Disconnect();
  }
  return connected;
}

void PulseClient::Disconnect() {
  // A hold belongs to the connection it was set on.
  heldUntil_ = {};
  if (context_ != nullptr) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
}

bool PulseClient::Complete(pa_operation* operation, const bool& done, SoundFailure& failure) {
  return Complete(operation, done, failure, answerTimeout_);
}

bool PulseClient::Complete(pa_operation* operation, const bool& done, SoundFailure& failure,
                           std::chrono::milliseconds within) {
  // A null operation means the request was never sent; the context's error says why.
  if (operation == nullptr) {
    failure = {SoundFailure::Kind::NoServer, pa_strerror(pa_context_errno(context_))};
    return false;
  }
  // The deadline stays alive for exactly this wait.
  const Deadline deadline(*this, within);
  const bool completed = WaitUntil([&done] { return done; }, failure);
  if (!completed) {
    // Cancelling stops a late callback from writing to `done`, which is the caller's local.
    pa_operation_cancel(operation);
  }
  pa_operation_unref(operation);
  return completed;
}

// The server's own description is the smallest question it answers.
bool PulseClient::Answers(std::chrono::milliseconds within, SoundFailure& failure) {
  // The callback only marks that an answer came; the contents are ignored.
  bool answered = false;
  pa_operation* question = pa_context_get_server_info(
      context_, [](pa_context*, const pa_server_info*, void* data) { *static_cast<bool*>(data) = true; }, &answered);
  return Complete(question, answered, failure, within);
}

void PulseClient::TakeWhatHasCome() {
  // Each non-blocking iteration dispatches what is pending. The loop stops once none is dispatched
  // or an interrupt arrives.
  while (!interrupted_ && pa_mainloop_iterate(loop_, 0, nullptr) > 0) {
  }
}

void PulseClient::Interrupt() {
  // The flag is set before the event is raised, so a Poll woken by it already sees the
  // interruption.
  interrupted_ = true;
  interruptEvent_.Raise();
}

void PulseClient::Resume() {
  // Draining the event keeps the next poll from waking at once.
  interruptEvent_.Drain();
  interrupted_ = false;
  heldUntil_ = {};
}

bool PulseClient::RunOnce(SoundFailure& failure) {
  // Blocks until something is dispatched; a negative result is an error or a quit.
  if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
    failure = {SoundFailure::Kind::NoServer, "the sound client's loop failed"};
    return false;
  }
  return true;
}

// This is the C callback, with the client passed as its data.
int PulseClient::Poll(pollfd* descriptors, unsigned long count, int timeoutMs, void* client) {
  return static_cast<PulseClient*>(client)->Poll(descriptors, count, timeoutMs);
}

// An interrupted wait returns at once with nothing to run. A wait that is held
// sleeps first, listening only for Interrupt, then takes in what came meanwhile.
int PulseClient::Poll(pollfd* descriptors, unsigned long count, int timeoutMs) {
  // Cleared so that an early return reports nothing ready.
  std::for_each(descriptors, descriptors + count, [](pollfd& descriptor) { descriptor.revents = 0; });
  pollfd interrupt{interruptEvent_.Descriptor(), POLLIN, 0};
  const auto now = std::chrono::steady_clock::now();
  // A hold applies only to a wait that may block. A positive timeout caps it: 30 ms held with a 10
  // ms timeout sleeps 10 ms. A negative timeout lets the hold run in full.
  if (timeoutMs != 0 && !interrupted_ && now < heldUntil_) {
    auto held = std::chrono::duration_cast<std::chrono::nanoseconds>(heldUntil_ - now);
    if (timeoutMs > 0) {
      held = std::min<std::chrono::nanoseconds>(held, std::chrono::milliseconds(timeoutMs));
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(held);
    // The duration is split for timespec: 1.25 s becomes {1, 250000000}.
    const timespec sleep{seconds.count(), (held - seconds).count()};
    ::ppoll(&interrupt, 1, &sleep, nullptr);
    // After the sleep, the poll only collects what arrived meanwhile.
    timeoutMs = 0;
  }
  // A hold is used once.
  heldUntil_ = {};
  if (interrupted_) {
    return 0;
  }
  polled_.assign(descriptors, descriptors + count);
  // Appended last, so Interrupt also wakes a blocking poll.
  polled_.push_back(interrupt);
  const int ready = ::poll(polled_.data(), polled_.size(), timeoutMs);
  if (ready < 0) {
    return ready;
  }
  // Only the loop's own entries are copied back.
  std::copy_n(polled_.begin(), count, descriptors);
  // The interrupt descriptor is not counted: 2 ready including it reports 1.
  return ready - (polled_.back().revents != 0 ? 1 : 0);
}

// The checks run in order: interruption, then the deadline, then the state of the context and the
// stream.
bool PulseClient::Failed(pa_stream* stream, SoundFailure& failure) const {
  if (interrupted_) {
    failure = {SoundFailure::Kind::Interrupted, "interrupted"};
    return true;
  }
  if (answerOverdue_) {
    failure = {SoundFailure::Kind::NoServer, "the sound server does not answer"};
    return true;
  }
  const pa_context_state_t context = pa_context_get_state(context_);
  const bool streamFailed = stream != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
  if (!PA_CONTEXT_IS_GOOD(context) || streamFailed) {
    // When the error is PA_OK, the server closed the connection without giving a reason.
    const int error = pa_context_errno(context_);
    failure = {SoundFailure::Kind::NoServer,
               error != PA_OK ? pa_strerror(error) : "the sound server closed the connection"};
    return true;
  }
  return false;
}

}  // namespace tonvelle
