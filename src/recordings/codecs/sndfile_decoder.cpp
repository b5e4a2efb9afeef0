// libsndfile reads the file through our descriptor, so that it stays ours: it
// is closed once, by its owner, whether libsndfile takes the file or not.
#include "recordings/codecs/sndfile_decoder.h"

#include "base/file_descriptor.h"
#include "recordings/recording.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvelle {

namespace {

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

// libsndfile tells why a file could not be opened only through a process-wide
// error, which another thread's open may overwrite: opens take turns.
std::mutex openings;

class SndfileDecoder : public SoundDecoder {
public:
  SndfileDecoder(int file, std::string name) : descriptor_(file), name_(std::move(name)) {
    SF_VIRTUAL_IO io{Length, Seek, ReadBytes, nullptr, Tell};
    const std::lock_guard turn(openings);
    file_.reset(sf_open_virtual(&io, SFM_READ, &info_, this));
    if (file_ == nullptr) {
      const int code = sf_error(nullptr);
      throw RecordingError(name_ + ": " + (readError_ != 0 ? ReadFailure(readError_) : OpenFailure(code)));
    }
  }
  // libsndfile calls back into the decoder at its address.
  SndfileDecoder(const SndfileDecoder&) = delete;
  SndfileDecoder& operator=(const SndfileDecoder&) = delete;

  int Channels() const override { return info_.channels; }
  int Rate() const override { return info_.samplerate; }
  std::int64_t Frames() const override { return info_.frames; }

  std::size_t ReadFrames(double* interleaved, std::size_t frames) override {
    const auto wanted = static_cast<sf_count_t>(frames);
    const sf_count_t got = sf_readf_double(file_.get(), interleaved, wanted);
    if (readError_ != 0) {
      throw RecordingError(name_ + ": " + ReadFailure(readError_));
    }
    if (got < wanted && sf_error(file_.get()) != SF_ERR_NO_ERROR) {
      throw RecordingError(name_ + ": corrupt sound file (" + Reason(sf_strerror(file_.get())) + ")");
    }
    return static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
  }

private:
  struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
  };

  static std::int64_t Length(void* decoder) {
    struct stat status {};
    return ::fstat(static_cast<SndfileDecoder*>(decoder)->descriptor_, &status) == 0 ? status.st_size : -1;
  }
  static std::int64_t Seek(std::int64_t offset, int whence, void* decoder) {
    return ::lseek(static_cast<SndfileDecoder*>(decoder)->descriptor_, offset, whence);
  }
  static std::int64_t ReadBytes(void* bytes, std::int64_t count, void* decoder) {
    auto& self = *static_cast<SndfileDecoder*>(decoder);
    const ssize_t got = ReadUpTo(self.descriptor_, bytes, static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    if (got < 0) {
      if (self.readError_ == 0) {
        self.readError_ = errno;
      }
      return 0;
    }
    return got;
  }
  static std::int64_t Tell(void* decoder) {
    return ::lseek(static_cast<SndfileDecoder*>(decoder)->descriptor_, 0, SEEK_CUR);
  }

  int descriptor_;
  std::string name_;
  int readError_ = 0;  // errno of the first failed read of the file
  SF_INFO info_{};
  std::unique_ptr<SNDFILE, FileCloser> file_;
};

}  // namespace

std::unique_ptr<SoundDecoder> DecodeWithLibsndfile(int file, const std::string& name) {
  return std::make_unique<SndfileDecoder>(file, name);
}

}  // namespace tonvelle
