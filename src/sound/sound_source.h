// Where the engine takes its sound from: a sound server, a recording
// played at real-time pace, and so on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tonvelle {

// Why a source cannot give sound: the kind, which the programs act on, and the
// detail in words, which only messages use.
struct SoundFailure {
  enum class Kind {
    NoServer,      // no sound server can be used: none to reach, none that answers, or it went away
    NoSuchSource,  // the server has no source of the name asked for
    Unplayable,    // the recording cannot be opened or read, or holds less than one block
    Interrupted,   // Interrupt cut the wait short
  };
  Kind kind = Kind::NoServer;
  std::string detail;  // as in "Connection refused"
};

class SoundSource {
public:
  virtual ~SoundSource() = default;

  // Connects to the sound; false, with the failure, when it cannot.
  virtual bool Connect(SoundFailure& failure) = 0;
  // Waits until `count` new samples are there and stores them; false, with the
  // failure, when the sound was lost on the way.
  virtual bool Capture(std::uint8_t* samples, std::size_t count, SoundFailure& failure) = 0;
  virtual void Disconnect() = 0;
  // From another thread: cuts short a wait of Connect's or Capture's, and every
  // one after it until Resume (each fails as Interrupted), so that the capture
  // can stop at once; a source that waits without it hangs whoever stops it.
  virtual void Interrupt() = 0;
  // Lets waits run again after an Interrupt, for a capture started once more;
  // called while no other thread uses the source.
  virtual void Resume() = 0;
  // The name by which messages refer to the input.
  virtual std::string Name() const = 0;
};

}  // namespace tonvelle
