// What the reader of sound files draws on beyond itself: a decoder for the
// files that are not plain WAV (libsndfile) and a resampler for the rates other
// than 8000 Hz (libsoxr). Whoever opens a recording says how to reach them:
// LinkedCodecs(), with both libraries linked into the program, or
// tonvelle-analyse's modules, which it loads only once a file needs them, so
// that its other runs start without either library and all that they load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tonvelle {

// A sound file's frames, as doubles: full scale is [-1, 1], which a float
// file may exceed.
class SoundDecoder {
public:
  virtual ~SoundDecoder() = default;

  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  virtual std::int64_t Frames() const = 0;

  // Reads up to `frames` frames into `interleaved` (frames × channels values)
  // and returns how many came; 0 at the end. Throws RecordingError.
  virtual std::size_t ReadFrames(double* interleaved, std::size_t frames) = 0;
};

// Mono samples from a file's rate to 8000 Hz.
class Resampler {
public:
  virtual ~Resampler() = default;

  // Takes up to `count` samples of `input` (null: the input has ended, and
  // what the filter holds comes out), tells in `consumed` how many it took,
  // and returns how many of at most `capacity` it wrote to `output`. Throws
  // RecordingError.
  virtual std::size_t Process(const double* input, std::size_t count, std::size_t& consumed, double* output,
                              std::size_t capacity) = 0;
};

struct SoundCodecs {
  // Decodes the file open on `file`, read from its start; it stays open while
  // the decoder lives. Throws RecordingError, naming the file `name`.
  std::unique_ptr<SoundDecoder> (*decode)(int file, const std::string& name);
  // A resampler from `rate` to 8000 Hz. Throws RecordingError.
  std::unique_ptr<Resampler> (*resample)(int rate, const std::string& name);
};

// Both libraries, linked in (linked_codecs.cpp, library tonvelle_linked_codecs).
const SoundCodecs& LinkedCodecs();

}  // namespace tonvelle
