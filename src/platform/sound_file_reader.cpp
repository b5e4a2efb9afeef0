// Streaming a sound file into the tuner's input format: libsndfile decodes it,
// its channels are averaged, libsoxr brings it to 8000 Hz, and each sample x in
// [-1, 1] becomes clamp(round(128 + 128·x), 0, 255).
#include "platform/sound_file_reader.h"

#include "analysis/pitch_analysis.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

// libsndfile's own words, as the middle of a sentence: "File contains data in
// an unimplemented format." becomes "file contains data in an unimplemented format".
std::string Reason(const char* message) {
  std::string reason = message;
  if (!reason.empty() && reason.back() == '.') {
    reason.pop_back();
  }
  if (!reason.empty()) {
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason;
}

std::string OpenFailure(int code) {
  const std::string reason = Reason(sf_error_number(code));
  switch (code) {
    case SF_ERR_UNRECOGNISED_FORMAT:
      return "not a sound file (unknown format)";
    case SF_ERR_UNSUPPORTED_ENCODING:
      return "unsupported sound encoding (" + reason + ")";
    case SF_ERR_MALFORMED_FILE:
      return "corrupt sound file (" + reason + ")";
    default:
      return "unreadable sound file (" + reason + ")";
  }
}

std::string ReadFailure(int error) { return "read error (" + std::string(std::strerror(error)) + ")"; }

constexpr int kLowestRecordingRate = 1000;
constexpr int kHighestRecordingRate = 768000;

// libsndfile tells why a file could not be opened only through a process-wide
// error, which another thread's open may overwrite: opens take turns.
std::mutex openings;

}  // namespace

void SoundFileReader::FileCloser::operator()(sf_private_tag* file) const { sf_close(file); }
void SoundFileReader::ResamplerDeleter::operator()(soxr* resampler) const { soxr_delete(resampler); }

std::int64_t SoundFileReader::Length(void* reader) {
  struct stat status {};
  return ::fstat(static_cast<SoundFileReader*>(reader)->descriptor_.Get(), &status) == 0 ? status.st_size : -1;
}

std::int64_t SoundFileReader::Seek(std::int64_t offset, int whence, void* reader) {
  return ::lseek(static_cast<SoundFileReader*>(reader)->descriptor_.Get(), offset, whence);
}

std::int64_t SoundFileReader::ReadBytes(void* bytes, std::int64_t count, void* reader) {
  auto& self = *static_cast<SoundFileReader*>(reader);
  const ssize_t got = ReadUpTo(self.descriptor_.Get(), bytes, static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  if (got < 0) {
    if (self.readError_ == 0) {
      self.readError_ = errno;
    }
    return 0;
  }
  return got;
}

std::int64_t SoundFileReader::Tell(void* reader) {
  return ::lseek(static_cast<SoundFileReader*>(reader)->descriptor_.Get(), 0, SEEK_CUR);
}

SoundFileReader::SoundFileReader(FileDescriptor descriptor, std::string name)
    : descriptor_(std::move(descriptor)), name_(std::move(name)) {
  SF_VIRTUAL_IO io{Length, Seek, ReadBytes, nullptr, Tell};
  SF_INFO info{};
  {
    const std::lock_guard turn(openings);
    file_.reset(sf_open_virtual(&io, SFM_READ, &info, this));
    if (file_ == nullptr) {
      const int code = sf_error(nullptr);
      throw RecordingError(name_ + ": " + (readError_ != 0 ? ReadFailure(readError_) : OpenFailure(code)));
    }
  }
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    throw RecordingError(name_ + ": no sound in the file");
  }
  channels_ = info.channels;
  totalFrames_ = static_cast<double>(info.frames);
  frames_.resize(kFramesPerRead * static_cast<std::size_t>(channels_));

  // The resampling work stays in proportion to the file. Below the rates of
  // recordings, each frame would become thousands of samples (a header that
  // says 1 Hz turns 4 KB into an hour of sound); far above them, the
  // resampler's filter grows with the rate, seconds of work for a file that
  // could not make one block at 8000 Hz.
  if (info.samplerate < kLowestRecordingRate) {
    throw RecordingError(name_ + ": unsupported sample rate (" + std::to_string(info.samplerate) + " Hz, below " +
                         std::to_string(kLowestRecordingRate) + ")");
  }
  const double samples = totalFrames_ * kSampleRate / info.samplerate;
  if (info.samplerate > kHighestRecordingRate && samples < kBlockSize - 1) {
    throw RecordingError(ShorterThanOneBlock(name_, static_cast<std::size_t>(std::lround(samples))));
  }
  if (info.samplerate != kSampleRate) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t sampleTypes = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    resampler_.reset(soxr_create(info.samplerate, kSampleRate, 1, &error, &sampleTypes, &quality, nullptr));
    if (error != nullptr) {
      throw RecordingError(name_ + ": cannot resample from " + std::to_string(info.samplerate) + " Hz (" + error + ")");
    }
  }
  decoder_ = std::jthread([this](std::stop_token stop) { Decode(stop); });
}

std::vector<double> SoundFileReader::ReadMono() {
  const sf_count_t got = sf_readf_double(file_.get(), frames_.data(), kFramesPerRead);
  if (readError_ != 0) {
    throw RecordingError(name_ + ": " + ReadFailure(readError_));
  }
  if (got < static_cast<sf_count_t>(kFramesPerRead) && sf_error(file_.get()) != SF_ERR_NO_ERROR) {
    throw RecordingError(name_ + ": corrupt sound file (" + Reason(sf_strerror(file_.get())) + ")");
  }
  std::vector<double> mono(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)));
  framesRead_ = framesRead_ + static_cast<double>(mono.size());
  // One and two channels, the usual ones, with the channel count known to the
  // compiler, which then runs the frames side by side; the same sums either way.
  switch (channels_) {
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
  const std::size_t channels = KnownChannels > 0 ? KnownChannels : static_cast<std::size_t>(channels_);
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

bool SoundFileReader::Refill() {
  outputUsed_ = 0;
  outputLength_ = 0;
  while (outputLength_ == 0) {
    if (monoUsed_ == mono_.size() && !inputEnded_) {
      inputEnded_ = !decoded_.Pop(mono_);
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
      const soxr_error_t error = soxr_process(resampler_.get(), inputEnded_ ? nullptr : fresh, mono_.size() - monoUsed_,
                                              &consumed, resampled_.data(), kOutputPiece, &produced);
      if (error != nullptr) {
        throw RecordingError(name_ + ": resampling failed (" + error + ")");
      }
      monoUsed_ += consumed;
      flushed_ = inputEnded_ && produced == 0;
    }
    std::transform(resampled_.begin(), resampled_.begin() + static_cast<std::ptrdiff_t>(produced), output_.begin(),
                   ToSample);
    outputLength_ = produced;
  }
  return true;
}

double SoundFileReader::Fraction() const { return std::min(framesRead_.load() / totalFrames_, 1.0); }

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
