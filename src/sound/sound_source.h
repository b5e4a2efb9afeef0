// Where the engine takes its sound from: a sound server, a recording
// played at real-time pace, and so on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tonvelle {

class SoundSource {
public:
  virtual ~SoundSource() = default;

  // Connects to the sound; false, with the reason, when it cannot.
  virtual bool Connect(std::string& reason) = 0;
  // Waits until `count` new samples are there and stores them; false, with the
  // reason, when the sound was lost on the way.
  virtual bool Capture(std::uint8_t* samples, std::size_t count, std::string& reason) = 0;
  virtual void Disconnect() = 0;
  // From another thread: cuts short a wait of Connect's or Capture's, and every
  // one after it until Resume, so that the capture can stop.
  virtual void Interrupt() {}
  // Lets waits run again after an Interrupt, for a capture started once more;
  // called while no other thread uses the source.
  virtual void Resume() {}
  // The name by which messages refer to the input.
  virtual std::string Name() const = 0;
};

}  // namespace tonvelle
