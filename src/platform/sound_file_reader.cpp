// Streaming a sound file into the tuner's input format: libsndfile decodes it,
// its channels are averaged, libsoxr brings it to 8000 Hz, and each sample x in
// [-1, 1] becomes clamp(round(128 + 128·x), 0, 255).
#include "platform/sound_file_reader.h"

#include "analysis/pitch_analysis.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unistd.h>

namespace tonvelle {

namespace {

// A float file may hold values far outside [-1, 1], or not-a-number: they are
// kept within reach of the clamp, and a NaN counts as silence.
std::uint8_t ToSample(double x) {
  if (std::isnan(x)) {
    return 128;
  }
  return static_cast<std::uint8_t>(std::clamp(std::lround(128 + 128 * std::clamp(x, -2.0, 2.0)), 0L, 255L));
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

}  // namespace

SoundFileReader::SoundFileReader(int descriptor, std::string name)
    : name_(std::move(name)), descriptor_(descriptor) {
  SF_INFO info{};
  file_ = sf_open_fd(descriptor_, SFM_READ, &info, SF_FALSE);
  if (file_ == nullptr) {
    const int code = sf_error(nullptr);
    ::close(descriptor_);
    throw RecordingError(name_ + ": " + OpenFailure(code));
  }
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    Close();
    throw RecordingError(name_ + ": no sound in the file");
  }
  channels_ = info.channels;
  totalFrames_ = static_cast<double>(info.frames);
  frames_.resize(kFramesPerRead * static_cast<std::size_t>(channels_));

  if (info.samplerate != kSampleRate) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    resampler_ = soxr_create(info.samplerate, kSampleRate, 1, &error, &io, &quality, nullptr);
    if (error != nullptr) {
      Close();
      throw RecordingError(name_ + ": cannot resample from " + std::to_string(info.samplerate) + " Hz (" + error + ")");
    }
  }
}

SoundFileReader::~SoundFileReader() { Close(); }

void SoundFileReader::Close() {
  soxr_delete(resampler_);
  sf_close(file_);
  ::close(descriptor_);
}

std::size_t SoundFileReader::ReadMono() {
  const sf_count_t got = sf_readf_double(file_, frames_.data(), kFramesPerRead);
  if (got < static_cast<sf_count_t>(kFramesPerRead) && sf_error(file_) != SF_ERR_NO_ERROR) {
    throw RecordingError(name_ + ": corrupt sound file (" + Reason(sf_strerror(file_)) + ")");
  }
  const auto frames = static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
  framesRead_ += static_cast<double>(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    double sum = 0;
    for (int channel = 0; channel < channels_; ++channel) {
      sum += frames_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
    }
    mono_[frame] = sum / channels_;
  }
  return frames;
}

bool SoundFileReader::Refill() {
  outputUsed_ = 0;
  outputLength_ = 0;
  while (outputLength_ == 0) {
    if (monoUsed_ == monoLength_ && !inputEnded_) {
      monoLength_ = ReadMono();
      monoUsed_ = 0;
      inputEnded_ = monoLength_ == 0;
    }
    const double* fresh = mono_.data() + monoUsed_;
    std::size_t produced = 0;
    if (resampler_ == nullptr) {
      if (inputEnded_) {
        return false;
      }
      produced = monoLength_ - monoUsed_;
      std::copy(fresh, fresh + produced, resampled_.begin());
      monoUsed_ = monoLength_;
    } else {
      if (flushed_) {
        return false;
      }
      // Once the file has ended, a null input drains what the filter still holds.
      std::size_t consumed = 0;
      const soxr_error_t error = soxr_process(resampler_, inputEnded_ ? nullptr : fresh, monoLength_ - monoUsed_,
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

double SoundFileReader::Fraction() const { return std::min(framesRead_ / totalFrames_, 1.0); }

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
