// A sound file of any format, channel count and rate that libsndfile reads,
// mixed down to mono, resampled to 8000 Hz with libsoxr at high quality and made
// into unsigned 8-bit samples, streamed in fixed-size pieces. The file is
// decoded and mixed down on a thread of its own, a few pieces ahead of the
// resampling, so that a format slow to decode (FLAC) and the resampler run
// side by side; it is a regular file, whose reads always return.
#pragma once

#include "platform/file_descriptor.h"
#include "platform/hand_off_queue.h"
#include "platform/recording.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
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
  // Pieces of 8192 frames stay below the size at which the allocator maps
  // memory anew for each of them.
  static constexpr std::size_t kFramesPerRead = 8192;
  static constexpr std::size_t kOutputPiece = 16384;
  static constexpr std::size_t kPiecesAhead = 4;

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

  // The decoder's thread: the file's pieces, as mono, into decoded_.
  void Decode(const std::stop_token& stop);
  // Reads the next frames of the file as mono; none at the end.
  std::vector<double> ReadMono();
  // Averages the channels of the frames read into `mono`; KnownChannels 0: any count.
  template <int KnownChannels>
  void MixDown(std::vector<double>& mono) const;
  // Turns more of the file into 8-bit samples in output_; false once all is out.
  bool Refill();

  FileDescriptor descriptor_;
  std::string name_;
  int readError_ = 0;  // errno of the first failed read of the file
  std::unique_ptr<sf_private_tag, FileCloser> file_;
  std::unique_ptr<soxr, ResamplerDeleter> resampler_;  // none when the file is at 8000 Hz already
  int channels_ = 0;
  double totalFrames_ = 0;
  std::atomic<double> framesRead_{0};
  bool inputEnded_ = false;
  bool flushed_ = false;
  std::vector<double> frames_;  // interleaved, as read (the decoder's)
  HandOffQueue<std::vector<double>> decoded_{kPiecesAhead};
  std::vector<double> mono_;    // the piece being resampled
  std::size_t monoUsed_ = 0;
  std::array<double, kOutputPiece> resampled_{};
  std::array<std::uint8_t, kOutputPiece> output_{};
  std::size_t outputLength_ = 0;
  std::size_t outputUsed_ = 0;
  std::jthread decoder_;  // last: it ends before the members it uses go
};

}  // namespace tonvelle
