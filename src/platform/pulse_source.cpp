// Capturing from PulseAudio, and listing its sources.
#include "platform/pulse_source.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <memory>
#include <stdexcept>

namespace tonvelle {

PulseSource::PulseSource(std::string sourceName) : sourceName_(std::move(sourceName)) {}

PulseSource::~PulseSource() { Disconnect(); }

bool PulseSource::Connect(std::string& reason) {
  // With one byte per sample at 8000 Hz, 1024 bytes are 128 ms of sound.
  const pa_sample_spec format{PA_SAMPLE_U8, 8000, 1};
  // Fragments of one buffer, so that each read brings 128 ms as soon as it is there.
  pa_buffer_attr buffering{};
  // (uint32_t)-1 leaves those fields at the server's default; only fragsize is chosen here.
  buffering.maxlength = static_cast<std::uint32_t>(-1);
  buffering.tlength = static_cast<std::uint32_t>(-1);
  buffering.prebuf = static_cast<std::uint32_t>(-1);
  buffering.minreq = static_cast<std::uint32_t>(-1);
  buffering.fragsize = 1024;
  int error = 0;
  // An empty name passes null, which asks the server for its default source.
  stream_ = pa_simple_new(nullptr, "Tonvelle", PA_STREAM_RECORD, sourceName_.empty() ? nullptr : sourceName_.c_str(),
                          "Tuner input", &format, nullptr, &buffering, &error);
  if (stream_ == nullptr) {
    reason = pa_strerror(error);
    return false;
  }
  return true;
}

bool PulseSource::Capture(std::uint8_t* samples, std::size_t count, std::string& reason) {
  int error = 0;
  // The read blocks until all `count` bytes have arrived or the stream fails.
  if (pa_simple_read(stream_, samples, count, &error) < 0) {
    reason = pa_strerror(error);
    return false;
  }
  return true;
}

void PulseSource::Disconnect() {
  if (stream_ != nullptr) {
    pa_simple_free(stream_);
    stream_ = nullptr;
  }
}

// The name used in the capture device's messages.
std::string PulseSource::Name() const { return sourceName_.empty() ? "default" : sourceName_; }

namespace {

struct MainloopDeleter {
  void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextDeleter {
  // Disconnected before the reference is dropped, so the connection is closed at once.
  void operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};

// Runs the loop until `done` holds; false if the context fails first.
template <typename Done>
bool IterateUntil(pa_mainloop* loop, pa_context* context, Done done) {
  while (!done()) {
    const pa_context_state_t state = pa_context_get_state(context);
    // A failed or ended context would never become ready, so the loop stops rather than iterating
    // for ever.
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
      return false;
    }
    // Blocks until there are events, so the loop does not spin.
    if (pa_mainloop_iterate(loop, 1, nullptr) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<PulseSourceInfo> ListPulseSources() {
  // Declared before the context, so the context is freed first, while the loop whose API it uses
  // still exists.
  const std::unique_ptr<pa_mainloop, MainloopDeleter> loop(pa_mainloop_new());
  const std::unique_ptr<pa_context, ContextDeleter> context(
      pa_context_new(pa_mainloop_get_api(loop.get()), "Tonvelle"));
  // Built only when thrown, so it reads the context's error at the moment of failure.
  const auto failure = [&] { return std::runtime_error(pa_strerror(pa_context_errno(context.get()))); };
  if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      !IterateUntil(loop.get(), context.get(), [&] { return pa_context_get_state(context.get()) == PA_CONTEXT_READY; })) {
    throw failure();
  }

  struct Listing {
    std::vector<PulseSourceInfo> sources;
    bool complete = false;
  } listing;
  pa_operation* operation = pa_context_get_source_info_list(
      context.get(),
      [](pa_context*, const pa_source_info* info, int last, void* data) {
        auto& found = *static_cast<Listing*>(data);
        // A nonzero last ends the listing; info is not read then.
        if (last != 0) {
          found.complete = true;
        } else {
          // A source with no description is listed with an empty one.
          found.sources.push_back({info->name, info->description != nullptr ? info->description : ""});
        }
      },
      &listing);
  const bool listed = operation != nullptr && IterateUntil(loop.get(), context.get(), [&] { return listing.complete; });
  if (operation != nullptr) {
    // The reference is dropped whether or not the listing finished.
    pa_operation_unref(operation);
  }
  if (!listed) {
    throw failure();
  }
  return listing.sources;
}

}  // namespace tonvelle
