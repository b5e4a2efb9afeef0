// A recording read as the tuner's own input: mono, 8000 samples per second,
// unsigned 8-bit, 128 = silence. Sound files of any format that libsndfile reads
// are mixed down and resampled; raw input is taken byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace tonvelle {

struct SoundCodecs;

// A recording that cannot be opened or read; what() names it and says why,
// as in "song.wav: not a sound file (unknown format)", the name as
// MessageName writes it.
class RecordingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Whether reading a recording may take a thread of its own beside the one that
// asks for its samples (a long sound file decoded a few pieces ahead): worth it
// only where a core would otherwise be idle.
enum class ReadingThreads { Allowed, None };

// The message for the recording `name` (as its Name() gives it) of `samples`
// samples at 8000 Hz, too few for a block.
std::string ShorterThanOneBlock(const std::string& name, std::size_t samples);

class Recording {
public:
  virtual ~Recording() = default;

  // Opens `path` ("-" is standard input, always raw), a sound file with the
  // help of `codecs`. Throws RecordingError.
  static std::unique_ptr<Recording> Open(const std::string& path, bool raw, const SoundCodecs& codecs,
                                         ReadingThreads threads = ReadingThreads::Allowed);

  // Fills up to `count` samples and returns how many it gave; 0 only at the end.
  // Throws RecordingError when the recording turns out unreadable on the way.
  virtual std::size_t Read(std::uint8_t* samples, std::size_t count) = 0;

  // The name by which messages refer to the recording: its path as
  // MessageName writes it, or "standard input".
  virtual const std::string& Name() const = 0;

  // How much of the recording has been read, from 0 to 1; negative when its
  // length is not known (a pipe).
  virtual double Fraction() const = 0;

  // How many samples the recording holds, as its size or header tells before
  // it is read; negative when that is not known (a pipe).
  virtual double Samples() const = 0;
};

}  // namespace tonvelle
