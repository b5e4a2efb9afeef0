// Sound files and raw recordings written by the tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonvelle::test {

// A private directory under /tmp, removed with everything in it.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

struct ToneFile {
  int format;  // libsndfile's SF_FORMAT_* major and subtype
  int rate;
  int channels;
  double seconds;
  double frequency;
  double amplitude = 0.5;  // of full scale
  // When set, the file names the software that wrote it before its sound, as
  // ffmpeg does (a WAV's list of texts).
  const char* software = nullptr;
};

// Writes a sine of the same phase on every channel.
void WriteToneFile(const std::string& path, const ToneFile& tone);

// A WAV of the tuner's own samples, 8-bit at 8000 Hz, which come back from it
// as they are.
void WriteSamplesFile(const std::string& path, const std::vector<std::uint8_t>& samples);

// A 16-bit mono WAV of `samples`, each -1 to 1, at `rate` samples a second.
void WriteWaveFile(const std::string& path, int rate, const std::vector<double>& samples);

// Writes bytes as they are.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Replaces every byte of the file from `offset` on with noise of the given seed.
void ScrambleAfter(const std::string& path, std::size_t offset, unsigned seed = 1);

}  // namespace tonvelle::test
