// The capture loop and its retries.
#include "acquisition/sound_capture.h"

#include "base/message_name.h"
#include "base/stoppable_sleep.h"

#include <errno.h>
#include <iostream>
#include <mutex>

namespace tonvelle {

namespace {

// "2 s", or "250 ms" for an interval that is no whole number of seconds.
std::string Spoken(std::chrono::milliseconds interval) {
  const auto count = interval.count();
  return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

}  // namespace

void ReportOnStandardError(const std::string& line) {
  std::cerr << program_invocation_short_name << ": " << line << std::endl;
}

SoundCapture::SoundCapture(SampleHandOver& handOver, std::chrono::milliseconds retryInterval, OutageReport report)
    : handOver_(handOver), retryInterval_(retryInterval), report_(std::move(report)) {}

void SoundCapture::Start() {
  started_ = true;
  if (source_ == nullptr || recorder_.joinable()) {
    return;
  }
  source_->Resume();  // a source stopped before listens again
  recorder_ = std::jthread([this](std::stop_token stop) { Record(stop); });
}

void SoundCapture::Stop() {
  started_ = false;
  recorder_.request_stop();  // which interrupts the source's waits
  if (recorder_.joinable()) {
    recorder_.join();
  }
  Enter(InputState::Kind::Stopped);
}

InputState SoundCapture::State() const {
  const std::lock_guard lock(stateMutex_);
  return state_;
}

void SoundCapture::Enter(InputState::Kind kind, const SoundFailure& failure) {
  const std::lock_guard lock(stateMutex_);
  state_ = {kind, source_ != nullptr ? source_->Name() : "", failure};
}

void SoundCapture::Switch(std::unique_ptr<SoundSource> source) {
  const bool started = started_;
  Stop();
  source_ = std::move(source);
  if (started) {
    Start();
  }
}

// Whatever fails, connecting or capturing just after a good connection, the
// next attempt waits the retry interval: a source that always fails right away
// costs one attempt each interval, not a busy loop. An outage is told in one
// line when it starts, and in one more once sound has really been captured again.
void SoundCapture::Record(const std::stop_token& stop) {
  const std::stop_callback interrupt(stop, [this] { source_->Interrupt(); });
  SampleBlock block{};
  bool connected = false;
  bool everCaptured = false;
  bool outage = false;  // an outage has been told and not yet its end
  bool listening = false;  // sound has come since the last failure
  const std::string name = "sound input " + MessageQuoted(source_->Name());
  Enter(InputState::Kind::Waiting);
  while (!stop.stop_requested()) {
    SoundFailure failure;
    if (!connected) {
      connected = source_->Connect(failure);
    }
    if (connected && source_->Capture(block.data(), block.size(), failure)) {
      if (outage) {
        report_(name + ": back");
        outage = false;
      }
      if (!listening) {
        Enter(InputState::Kind::Listening);
        listening = true;
      }
      everCaptured = true;
      handOver_.FournirEchantillons(block);
      continue;
    }
    if (connected) {
      source_->Disconnect();
      connected = false;
    }
    if (stop.stop_requested()) {
      break;
    }
    listening = false;
    Enter(InputState::Kind::Outage, failure);
    if (!outage) {
      report_(name + (everCaptured ? ": lost (" : ": cannot be opened (") + failure.detail + "); trying again every " +
              Spoken(retryInterval_));
      outage = true;
    }
    if (!SleepUnlessStopped(retryInterval_, stop)) {
      break;
    }
  }
  if (connected) {
    source_->Disconnect();
  }
}

}  // namespace tonvelle
