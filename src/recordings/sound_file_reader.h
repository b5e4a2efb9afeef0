// A sound file of any format, channel count and rate, mixed down to mono,
// resampled to 8000 Hz and made into unsigned 8-bit samples, streamed in
// fixed-size pieces. A plain WAV is decoded here, any other file by the
// program's decoder (libsndfile), and a rate other than 8000 Hz goes through its
// resampler (libsoxr at high quality). A file of more than one piece is decoded
// and mixed down on a thread of its own, a few pieces ahead of the resampling,
// so that a format slow to decode (FLAC) and the resampler run side by side; it
// is a regular file, whose reads always return. Where every core is busy
// already (many files analysed side by side), it is decoded in line instead.
#pragma once

#include "base/file_descriptor.h"
#include "base/hand_off_queue.h"
#include "recordings/recording.h"
#include "recordings/sound_codecs.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tonvelle {

class SoundFileReader : public Recording {
public:
  // Reads the file open on `descriptor`, with the help of `codecs`, decoding
  // it on a thread of its own where `threads` allows. Throws RecordingError if
  // it holds no sound.
  SoundFileReader(FileDescriptor descriptor, std::string name, const SoundCodecs& codecs, ReadingThreads threads);

  std::size_t Read(std::uint8_t* samples, std::size_t count) override;
  const std::string& Name() const override { return name_; }
  double Fraction() const override;
  double Samples() const override;

private:
  // Pieces of 8192 frames stay below the size at which the allocator maps
  // memory anew for each of them.
  static constexpr std::size_t kFramesPerRead = 8192;
  static constexpr std::size_t kOutputPiece = 16384;
  static constexpr std::size_t kPiecesAhead = 4;

  // The decoder's thread: the file's pieces, as mono, into decoded_.
  void Decode(const std::stop_token& stop);
  // Reads the next frames of the file as mono; none at the end.
  std::vector<double> ReadMono();
  // Averages the channels of the frames read into `mono`; KnownChannels 0: any count.
  template <int KnownChannels>
  void MixDown(std::vector<double>& mono) const;
  // The next piece of the file as mono, from the decoder's thread when it
  // has one; false at the end.
  bool NextPiece(std::vector<double>& piece);
  // Turns more of the file into 8-bit samples in output_; false once all is out.
  bool Refill();

  FileDescriptor descriptor_;
  std::string name_;
  std::unique_ptr<SoundDecoder> decoder_;
  std::unique_ptr<Resampler> resampler_;  // none when the file is at 8000 Hz already
  std::atomic<double> framesRead_{0};
  bool inputEnded_ = false;
  bool flushed_ = false;
  std::unique_ptr<double[]> frames_;  // interleaved, as read (the decoder's)
  HandOffQueue<std::vector<double>> decoded_{kPiecesAhead};
  std::vector<double> mono_;    // the piece being resampled
  std::size_t monoUsed_ = 0;
  // These and frames_ are left uninitialised: only what a piece writes is
  // read, and a short file touches only the memory it needs.
  std::array<double, kOutputPiece> resampled_;
  std::array<std::uint8_t, kOutputPiece> output_;
  std::size_t outputLength_ = 0;
  std::size_t outputUsed_ = 0;
  std::jthread decoding_;  // last: it ends before the members it uses go; none for a file of one piece
};

}  // namespace tonvelle
