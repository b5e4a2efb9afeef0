// The threaded main loop and the context of a connection to PulseAudio.
#include "platform/pulse_client.h"

namespace tonvelle {

PulseClient::PulseClient() : loop_(pa_threaded_mainloop_new()) {
  // When the loop cannot start, loop_ stays null and every method checks for that first.
  if (loop_ != nullptr && pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }
}

PulseClient::~PulseClient() {
  if (loop_ == nullptr) {
    return;
  }
  {
    // Disconnect runs under the loop's lock because the context's callbacks run on the loop's
    // thread.
    const Lock lock(*this);
    Disconnect();
  }
  // Stop is called only after the lock has been released, as PulseAudio requires for
  // pa_threaded_mainloop_stop.
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

PulseClient::Lock::Lock(PulseClient& client) : client_(client) {
  if (client_.loop_ != nullptr) {
    pa_threaded_mainloop_lock(client_.loop_);
  }
}

PulseClient::Lock::~Lock() {
  if (client_.loop_ != nullptr) {
    pa_threaded_mainloop_unlock(client_.loop_);
  }
}

void PulseClient::Wake(void* client) { pa_threaded_mainloop_signal(static_cast<PulseClient*>(client)->loop_, 0); }

PulseClient::Deadline::Deadline(PulseClient& client) : client_(client) {
  // Cleared first, so an expiry left over from an earlier scope does not end this wait.
  client_.answerOverdue_ = false;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(client_.loop_);
  timeval when{};
  // The deadline is the current time plus kAnswerSeconds, that is 5 s from now.
  pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(kAnswerSeconds) * PA_USEC_PER_SEC);
  timer_ = api->time_new(
      api, &when,
      [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
        // Runs on the loop's thread with the loop locked, so it sets the flag and wakes the waiter
        // without racing against Failed.
        auto& waiting = *static_cast<PulseClient*>(data);
        waiting.answerOverdue_ = true;
        Wake(data);
      },
      &client_);
}

PulseClient::Deadline::~Deadline() {
  if (timer_ != nullptr) {
    // Freed, so the timer cannot fire after its scope; the flag is cleared so that later waits are
    // not taken to be overdue.
    pa_threaded_mainloop_get_api(client_.loop_)->time_free(timer_);
  }
  client_.answerOverdue_ = false;
}

bool PulseClient::Connect(std::string& reason) {
  if (loop_ == nullptr) {
    reason = "cannot start the sound client's loop";
    return false;
  }
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tonvelle");
  if (context_ == nullptr) {
    reason = "cannot create a sound client";
    return false;
  }
  // Every state change wakes the waiters, which then check again for READY or for a failed state.
  pa_context_set_state_callback(context_, [](pa_context*, void* client) { Wake(client); }, this);
  // Never start a sound server of our own: the desktop's is the one to use.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    reason = pa_strerror(pa_context_errno(context_));
    return false;
  }
  // READY has to arrive within kAnswerSeconds; a failed or terminated context ends the wait
  // earlier through Failed.
  return WaitForAnswer([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; }, reason);
}

void PulseClient::Disconnect() {
  if (context_ != nullptr) {
    // The callback is removed first, so that no Wake with this client runs while the context is
    // torn down.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
}

bool PulseClient::Complete(pa_operation* operation, const bool& done, std::string& reason) {
  if (operation == nullptr) {
    // A null operation means the request was never sent, so the context's last error is the
    // reason.
    reason = pa_strerror(pa_context_errno(context_));
    return false;
  }
  const bool completed = WaitForAnswer([&done] { return done; }, reason);
  if (!completed) {
    pa_operation_cancel(operation);
  }
  pa_operation_unref(operation);
  return completed;
}

void PulseClient::Interrupt() {
  if (loop_ == nullptr) {
    return;
  }
  const Lock lock(*this);
  // Set with the lock held, so a waiter either sees the flag in Failed or is already in
  // pa_threaded_mainloop_wait and is woken by the signal below.
  interrupted_ = true;
  pa_threaded_mainloop_signal(loop_, 0);
}

void PulseClient::Resume() {
  if (loop_ == nullptr) {
    return;
  }
  const Lock lock(*this);
  interrupted_ = false;
}

bool PulseClient::Failed(pa_stream* stream, std::string& reason) const {
  // An interrupt comes before the deadline and the server's state, so a stopping wait reports
  // "interrupted".
  if (interrupted_) {
    reason = "interrupted";
    return true;
  }
  if (answerOverdue_) {
    reason = "the sound server does not answer";
    return true;
  }
  const pa_context_state_t context = pa_context_get_state(context_);
  const bool streamFailed = stream != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
  if (!PA_CONTEXT_IS_GOOD(context) || streamFailed) {
    const int error = pa_context_errno(context_);
    // A context that ended with no error code still gets a reason to report.
    reason = error != PA_OK ? pa_strerror(error) : "the sound server closed the connection";
    return true;
  }
  return false;
}

}  // namespace tonvelle
