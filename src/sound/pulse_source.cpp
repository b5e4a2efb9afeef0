// Capturing from PulseAudio, and listing its sources.
#include "sound/pulse_source.h"

#include "sound/pulse_client.h"

#include "analysis/pitch_analysis.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tonvelle {

PulseSource::PulseSource(std::string sourceName, std::chrono::milliseconds answerTimeout)
    : sourceName_(std::move(sourceName)), client_(std::make_unique<PulseClient>(answerTimeout)) {}

PulseSource::~PulseSource() { Disconnect(); }

// Whatever fails, the stream and the connection made so far are released.
bool PulseSource::Connect(SoundFailure& failure) {
  const bool connected =
      client_->Connect(failure) && (sourceName_.empty() || SourceExists(failure)) && ConnectStream(failure);
  if (!connected) {
    Disconnect();
  }
  return connected;
}

// A stream on a source that does not exist would be moved by some servers to
// the default source without a word: the name is looked up first.
bool PulseSource::SourceExists(SoundFailure& failure) {
  struct Lookup {
    bool found = false;
    bool done = false;
  } lookup;
  pa_operation* operation = pa_context_get_source_info_by_name(
      client_->Context(), sourceName_.c_str(),
      [](pa_context*, const pa_source_info* info, int last, void* data) {
        auto& answer = *static_cast<Lookup*>(data);
        answer.found = answer.found || info != nullptr;
        answer.done = last != 0;
      },
      &lookup);
  if (!client_->Complete(operation, lookup.done, failure)) {
    return false;
  }
  if (!lookup.found) {
    failure = {SoundFailure::Kind::NoSuchSource, "no such sound source"};
  }
  return lookup.found;
}

bool PulseSource::ConnectStream(SoundFailure& failure) {
  const pa_sample_spec format{PA_SAMPLE_U8, kSampleRate, 1};  // the tuner's input: SampleBlock's samples
  stream_ = pa_stream_new(client_->Context(), "Tuner input", &format, nullptr);
  if (stream_ == nullptr) {
    failure = {SoundFailure::Kind::NoServer, pa_strerror(pa_context_errno(client_->Context()))};
    return false;
  }
  // Fragments of a quarter of a block: the server hands the sound on every
  // 32 ms, so that a block of 128 ms is whole as soon as its last sample has
  // been recorded (fragments of a whole block reach it up to a fragment later,
  // from a source whose fragments do not end where the blocks end). A named
  // source is kept, never swapped for another.
  pa_buffer_attr buffering{};
  buffering.maxlength = static_cast<std::uint32_t>(-1);
  buffering.tlength = static_cast<std::uint32_t>(-1);
  buffering.prebuf = static_cast<std::uint32_t>(-1);
  buffering.minreq = static_cast<std::uint32_t>(-1);
  buffering.fragsize = kBlockSize / 4;
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                    (sourceName_.empty() ? 0 : PA_STREAM_DONT_MOVE));
  if (pa_stream_connect_record(stream_, sourceName_.empty() ? nullptr : sourceName_.c_str(), &buffering, flags) < 0) {
    failure = {SoundFailure::Kind::NoServer, pa_strerror(pa_context_errno(client_->Context()))};
    return false;
  }
  return client_->WaitForAnswer([this] { return pa_stream_get_state(stream_) == PA_STREAM_READY; }, failure, stream_);
}

// A server that stops answering while the sound flows (stopped, or hung) keeps
// the stream open and sends nothing more: the wait for sound counts it as
// unreachable once it has answered nothing for the answer timeout.
bool PulseSource::Capture(std::uint8_t* samples, std::size_t count, SoundFailure& failure) {
  std::size_t filled = std::min(count, leftOver_.size());
  std::copy_n(leftOver_.begin(), filled, samples);
  leftOver_.erase(leftOver_.begin(), leftOver_.begin() + static_cast<std::ptrdiff_t>(filled));
  if (filled < count) {
    HoldUntilRecorded(count - filled);
  }
  while (filled < count) {
    const void* data = nullptr;
    std::size_t length = 0;
    if (!client_->WaitForSound(
            [&] { return pa_stream_peek(stream_, &data, &length) < 0 || length > 0; }, failure, stream_)) {
      return false;
    }
    if (length == 0) {
      failure = {SoundFailure::Kind::NoServer, pa_strerror(pa_context_errno(client_->Context()))};
      return false;
    }
    // A hole in the stream (data lost by the server) is heard as silence.
    const auto* fragment = static_cast<const std::uint8_t*>(data);
    const std::size_t taken = std::min(count - filled, length);
    if (fragment != nullptr) {
      std::copy_n(fragment, taken, samples + filled);
      leftOver_.insert(leftOver_.end(), fragment + taken, fragment + length);
    } else {
      std::fill_n(samples + filled, taken, std::uint8_t{128});
      leftOver_.insert(leftOver_.end(), length - taken, std::uint8_t{128});
    }
    filled += taken;
    pa_stream_drop(stream_);
  }
  return true;
}

// The server sends the sound on in pieces as its source records them, as often
// as every few milliseconds. The samples still missing cannot all have been
// recorded before their own duration has passed, so the capture sleeps that
// long before it listens to the server again, and then takes in every piece
// that came meanwhile: a block wakes the capture about twice, whatever the
// pieces, and comes as early as before.
void PulseSource::HoldUntilRecorded(std::size_t wanted) {
  client_->TakeWhatHasCome();
  const std::size_t readable = pa_stream_readable_size(stream_);
  if (readable == static_cast<std::size_t>(-1) || readable >= wanted) {
    return;
  }
  const auto missing =
      std::chrono::microseconds(static_cast<std::int64_t>(wanted - readable) * 1'000'000 / kSampleRate);
  client_->HoldUntil(std::chrono::steady_clock::now() + missing);
}

void PulseSource::Disconnect() {
  if (stream_ != nullptr) {
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  client_->Disconnect();
  leftOver_.clear();
}

void PulseSource::Interrupt() { client_->Interrupt(); }

void PulseSource::Resume() { client_->Resume(); }

std::string PulseSource::Name() const { return sourceName_.empty() ? "default" : sourceName_; }

PulseSourceList::PulseSourceList(std::chrono::milliseconds answerTimeout)
    : client_(std::make_unique<PulseClient>(answerTimeout)) {}

PulseSourceList::~PulseSourceList() = default;

void PulseSourceList::Interrupt() { client_->Interrupt(); }

// The source watcher lists once a second for as long as the preferences are
// open, through outages too: whatever fails, the connection goes.
bool PulseSourceList::List(std::vector<PulseSourceInfo>& sources, SoundFailure& failure) {
  const bool listed = client_->Connect(failure) && Ask(sources, failure);
  client_->Disconnect();
  return listed;
}

bool PulseSourceList::Ask(std::vector<PulseSourceInfo>& sources, SoundFailure& failure) {
  PulseClient& client = *client_;
  struct Listing {
    std::string defaultName;
    bool haveDefault = false;
    std::vector<PulseSourceInfo> sources;
    bool complete = false;
  } listing;
  pa_operation* server = pa_context_get_server_info(
      client.Context(),
      [](pa_context*, const pa_server_info* info, void* data) {
        auto& found = *static_cast<Listing*>(data);
        if (info != nullptr && info->default_source_name != nullptr) {
          found.defaultName = info->default_source_name;
        }
        found.haveDefault = true;
      },
      &listing);
  if (!client.Complete(server, listing.haveDefault, failure)) {
    return false;
  }
  pa_operation* sourceList = pa_context_get_source_info_list(
      client.Context(),
      [](pa_context*, const pa_source_info* info, int last, void* data) {
        auto& found = *static_cast<Listing*>(data);
        if (info != nullptr) {
          found.sources.push_back(
              {info->name, info->description != nullptr ? info->description : "", info->name == found.defaultName});
        }
        found.complete = last != 0;
      },
      &listing);
  if (!client.Complete(sourceList, listing.complete, failure)) {
    return false;
  }
  sources = std::move(listing.sources);
  return true;
}

}  // namespace tonvelle
