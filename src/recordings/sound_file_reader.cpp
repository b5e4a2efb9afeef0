// Streaming a sound file into the tuner's input format: it is decoded, its
// channels are averaged, it is brought to 8000 Hz, and each sample x in
// [-1, 1] becomes clamp(round(128 + 128·x), 0, 255).
#include "recordings/sound_file_reader.h"

#include "analysis/pitch_analysis.h"
#include "recordings/libsndfile_lists.h"
#include "recordings/wav_decoder.h"

#include <algorithm>
#include <cmath>

namespace tonvelle {

namespace {

// A float file may hold values far outside [-1, 1], or not-a-number: they are
// kept within reach of the clamp, and a NaN counts as silence. The rounding is
// lround's, half away from zero, done inline: y − trunc(y) is exact, and below
// zero every value becomes 0 either way.
std::uint8_t ToSample(double x) {
  if (std::isnan(x)) {
    return 128;
  }
  const double y = 128 + 128 * std::clamp(x, -2.0, 2.0);
  const double whole = std::trunc(y);
  const double rounded = y - whole >= 0.5 ? whole + 1 : whole;
  return static_cast<std::uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

constexpr int kLowestRecordingRate = 1000;
constexpr int kHighestRecordingRate = 768000;

}  // namespace

SoundFileReader::SoundFileReader(FileDescriptor descriptor, std::string name, const SoundCodecs& codecs,
                                 ReadingThreads threads)
    : descriptor_(std::move(descriptor)), name_(std::move(name)) {
  decoder_ = DecodePlainWav(descriptor_.Get(), name_);
  if (decoder_ == nullptr) {
    if (SpinsLibsndfile(descriptor_.Get())) {
      throw RecordingError(name_ + ": corrupt sound file (a list of texts in it gives a size past 4 GiB)");
    }
    decoder_ = codecs.decode(descriptor_.Get(), name_);
  }
  const int rate = decoder_->Rate();
  if (decoder_->Frames() <= 0 || decoder_->Channels() <= 0 || rate <= 0) {
    throw RecordingError(name_ + ": no sound in the file");
  }
  frames_ = std::make_unique_for_overwrite<double[]>(kFramesPerRead * static_cast<std::size_t>(decoder_->Channels()));

  // The resampling work stays in proportion to the file. Below the rates of
  // recordings, each frame would become thousands of samples (a header that
  // says 1 Hz turns 4 KB into an hour of sound); far above them, the
  // resampler's filter grows with the rate, seconds of work for a file that
  // could not make one block at 8000 Hz.
  if (rate < kLowestRecordingRate) {
    throw RecordingError(name_ + ": unsupported sample rate (" + std::to_string(rate) + " Hz, below " +
                         std::to_string(kLowestRecordingRate) + ")");
  }
  if (rate > kHighestRecordingRate && Samples() < kBlockSize - 1) {
    throw RecordingError(ShorterThanOneBlock(name_, static_cast<std::size_t>(std::lround(Samples()))));
  }
  if (rate != kSampleRate) {
    resampler_ = codecs.resample(rate, name_);
  }
  // A file of one piece is decoded on the spot, as it is asked for: a thread
  // would cost more than the piece.
  if (threads == ReadingThreads::Allowed && decoder_->Frames() > static_cast<std::int64_t>(kFramesPerRead)) {
    decoding_ = std::jthread([this](std::stop_token stop) { Decode(stop); });
  }
}

std::vector<double> SoundFileReader::ReadMono() {
  std::vector<double> mono(decoder_->ReadFrames(frames_.get(), kFramesPerRead));
  framesRead_ = framesRead_ + static_cast<double>(mono.size());
  // One and two channels, the usual ones, with the channel count known to the
  // compiler, which then runs the frames side by side; the same sums either way.
  switch (decoder_->Channels()) {
    case 1:
      MixDown<1>(mono);
      break;
    case 2:
      MixDown<2>(mono);
      break;
    default:
      MixDown<0>(mono);
      break;
  }
  return mono;
}

template <int KnownChannels>
void SoundFileReader::MixDown(std::vector<double>& mono) const {
  const std::size_t channels = KnownChannels > 0 ? KnownChannels : static_cast<std::size_t>(decoder_->Channels());
  for (std::size_t frame = 0; frame < mono.size(); ++frame) {
    double sum = 0;
    for (std::size_t channel = 0; channel < channels; ++channel) {
      sum += frames_[frame * channels + channel];
    }
    mono[frame] = sum / static_cast<double>(channels);
  }
}

void SoundFileReader::Decode(const std::stop_token& stop) {
  std::exception_ptr failure;
  try {
    for (std::vector<double> piece = ReadMono(); !piece.empty(); piece = ReadMono()) {
      if (!decoded_.Push(std::move(piece), stop)) {
        return;
      }
    }
  } catch (const RecordingError&) {
    failure = std::current_exception();
  }
  decoded_.Close(failure);
}

bool SoundFileReader::NextPiece(std::vector<double>& piece) {
  if (decoding_.joinable()) {
    return decoded_.Pop(piece);
  }
  piece = ReadMono();
  return !piece.empty();
}

bool SoundFileReader::Refill() {
  outputUsed_ = 0;
  outputLength_ = 0;
  while (outputLength_ == 0) {
    if (monoUsed_ == mono_.size() && !inputEnded_) {
      inputEnded_ = !NextPiece(mono_);
      if (inputEnded_) {
        mono_.clear();
      }
      monoUsed_ = 0;
    }
    const double* fresh = mono_.data() + monoUsed_;
    std::size_t produced = 0;
    if (resampler_ == nullptr) {
      if (inputEnded_) {
        return false;
      }
      produced = mono_.size() - monoUsed_;
      std::copy(fresh, fresh + produced, resampled_.begin());
      monoUsed_ = mono_.size();
    } else {
      if (flushed_) {
        return false;
      }
      // Once the file has ended, a null input drains what the filter still holds.
      std::size_t consumed = 0;
      produced = resampler_->Process(inputEnded_ ? nullptr : fresh, mono_.size() - monoUsed_, consumed,
                                     resampled_.data(), kOutputPiece);
      monoUsed_ += consumed;
      flushed_ = inputEnded_ && produced == 0;
    }
    std::transform(resampled_.begin(), resampled_.begin() + static_cast<std::ptrdiff_t>(produced), output_.begin(),
                   ToSample);
    outputLength_ = produced;
  }
  return true;
}

double SoundFileReader::Samples() const {
  return static_cast<double>(decoder_->Frames()) * kSampleRate / decoder_->Rate();
}

double SoundFileReader::Fraction() const {
  return std::min(framesRead_.load() / static_cast<double>(decoder_->Frames()), 1.0);
}

std::size_t SoundFileReader::Read(std::uint8_t* samples, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    if (outputUsed_ == outputLength_ && !Refill()) {
      break;
    }
    const std::size_t taken = std::min(count - filled, outputLength_ - outputUsed_);
    std::copy_n(output_.begin() + static_cast<std::ptrdiff_t>(outputUsed_), taken, samples + filled);
    outputUsed_ += taken;
    filled += taken;
  }
  return filled;
}

}  // namespace tonvelle
