// Sound from a PulseAudio server (which PipeWire desktops also serve) through
// the simple API: unsigned 8-bit, 8000 Hz, one channel, in fragments of 1024
// bytes, from the default source or a named one.
#pragma once

#include "platform/sound_source.h"

#include <string>
#include <utility>
#include <vector>

struct pa_simple;

namespace tonvelle {

class PulseSource : public SoundSource {
public:
  // An empty name stands for the server's default source.
  explicit PulseSource(std::string sourceName);
  ~PulseSource() override;

  bool Connect(std::string& reason) override;
  bool Capture(std::uint8_t* samples, std::size_t count, std::string& reason) override;
  void Disconnect() override;
  std::string Name() const override;

private:
  std::string sourceName_;
  pa_simple* stream_ = nullptr;
};

struct PulseSourceInfo {
  std::string name;
  std::string description;
};

// The sources that the server offers; throws std::runtime_error when it cannot be reached.
std::vector<PulseSourceInfo> ListPulseSources();

}  // namespace tonvelle
