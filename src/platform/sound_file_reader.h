// A sound file of any format, channel count and rate that libsndfile reads,
// mixed down to mono, resampled to 8000 Hz with libsoxr at high quality and made
// into unsigned 8-bit samples, streamed in fixed-size pieces.
#pragma once

#include "platform/file_descriptor.h"
#include "platform/recording.h"

#include <array>
#include <memory>
#include <vector>

struct sf_private_tag;
struct soxr;

namespace tonvelle {

class SoundFileReader : public Recording {
public:
  // Reads the file open on `descriptor`. Throws RecordingError if it holds no sound.
  SoundFileReader(FileDescriptor descriptor, std::string name);
  // libsndfile calls back into the reader at its address.
  SoundFileReader(const SoundFileReader&) = delete;
  SoundFileReader& operator=(const SoundFileReader&) = delete;

  std::size_t Read(std::uint8_t* samples, std::size_t count) override;
  const std::string& Name() const override { return name_; }
  double Fraction() const override;

private:
  static constexpr std::size_t kFramesPerRead = 16384;
  static constexpr std::size_t kOutputPiece = 16384;

  struct FileCloser {
    void operator()(sf_private_tag* file) const;
  };
  struct ResamplerDeleter {
    void operator()(soxr* resampler) const;
  };

  // libsndfile reads the file through these, so that the descriptor stays
  // ours: it is closed once, by us, whether libsndfile takes the file or not.
  static std::int64_t Length(void* reader);
  static std::int64_t Seek(std::int64_t offset, int whence, void* reader);
  static std::int64_t ReadBytes(void* bytes, std::int64_t count, void* reader);
  static std::int64_t Tell(void* reader);

  // Reads the next frames of the file as mono; returns how many (0 at the end).
  std::size_t ReadMono();
  // Averages the channels of `frames` frames into mono_; KnownChannels 0: any count.
  template <int KnownChannels>
  void MixDown(std::size_t frames);
  // Turns more of the file into 8-bit samples in output_; false once all is out.
  bool Refill();

  FileDescriptor descriptor_;
  std::string name_;
  int readError_ = 0;  // errno of the first failed read of the file
  std::unique_ptr<sf_private_tag, FileCloser> file_;
  std::unique_ptr<soxr, ResamplerDeleter> resampler_;  // none when the file is at 8000 Hz already
  int channels_ = 0;
  double totalFrames_ = 0;
  double framesRead_ = 0;
  bool inputEnded_ = false;
  bool flushed_ = false;
  std::vector<double> frames_;                 // interleaved, as read
  std::array<double, kFramesPerRead> mono_{};  // mixed down
  std::size_t monoLength_ = 0;
  std::size_t monoUsed_ = 0;
  std::array<double, kOutputPiece> resampled_{};
  std::array<std::uint8_t, kOutputPiece> output_{};
  std::size_t outputLength_ = 0;
  std::size_t outputUsed_ = 0;
};

}  // namespace tonvelle
