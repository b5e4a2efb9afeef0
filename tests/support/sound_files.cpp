// Writing test recordings with libsndfile.
#include "support/sound_files.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace tonvelle::test {

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp replaces the six X's in place, so the array then holds the new directory's path; POSIX
  // creates it with mode 0700.
  char pattern[] = "/tmp/tonvelle-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload keeps the destructor from throwing; a failed or partial removal is
  // left as it is.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteToneFile(const std::string& path, const ToneFile& tone) {
  SF_INFO info{};
  info.samplerate = tone.rate;
  info.channels = tone.channels;
  info.format = tone.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    // With a null handle, sf_strerror reports why the last sf_open failed.
    throw std::runtime_error(path + ": " + sf_strerror(nullptr));
  }
  if (tone.software != nullptr) {
    sf_set_string(file, SF_STR_SOFTWARE, tone.software);
  }
  // Written in pieces: long recordings would be slow frame by frame.
  constexpr long kPiece = 4096;
  // The length is truncated to whole frames: 0.0625 s at 8000 Hz gives 500 frames, 1.03 s gives
  // 8240.
  const auto frames = static_cast<long>(tone.seconds * tone.rate);
  const auto channels = static_cast<std::size_t>(tone.channels);
  std::vector<double> piece(kPiece * channels);
  for (long start = 0; start < frames; start += kPiece) {
    // Only the last piece is shorter: 8240 frames go out as 4096, 4096 and 48.
    const long count = std::min(kPiece, frames - start);
    for (long n = 0; n < count; ++n) {
      // The phase comes from the absolute frame index start + n, so consecutive pieces join
      // without a jump.
      const double x = tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * (start + n) / tone.rate);
      // Frames are interleaved: frame n fills `channels` consecutive values, all with the same
      // sample.
      std::fill_n(piece.begin() + n * static_cast<long>(channels), channels, x);
    }
    sf_writef_double(file, piece.data(), count);
  }
  sf_close(file);
}

// Written as 16-bit values that libsndfile narrows exactly.
void WriteSamplesFile(const std::string& path, const std::vector<std::uint8_t>& samples) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    throw std::runtime_error(path + ": " + sf_strerror(nullptr));
  }
  std::vector<short> wide(samples.size());
  // Centred on 128 and scaled by 256, so 200 becomes 18432, 0 becomes -32768 and 255 becomes
  // 32512; dividing by 256 on the way back to 8 bits restores each byte.
  std::transform(samples.begin(), samples.end(), wide.begin(), [](std::uint8_t s) { return static_cast<short>((s - 128) * 256); });
  sf_writef_short(file, wide.data(), static_cast<sf_count_t>(wide.size()));
  sf_close(file);
}

void WriteWaveFile(const std::string& path, int rate, const std::vector<double>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    throw std::runtime_error(path + ": " + sf_strerror(nullptr));
  }
  sf_writef_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScrambleAfter(const std::string& path, std::size_t offset, unsigned seed) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
  std::mt19937 noise(seed);
  // The offset is clamped to the file's size, so an offset past the end changes nothing; mt19937
  // with the same seed gives the same bytes on every run, and the cast keeps each draw's low byte.
  std::generate(bytes.begin() + static_cast<long>(std::min(offset, bytes.size())), bytes.end(),
                [&] { return static_cast<std::uint8_t>(noise()); });
  // Rewrites the whole file from the start, at its former length.
  WriteBytes(path, bytes);
}

}  // namespace tonvelle::test
