// A WAV file is a RIFF file of chunks: "fmt " tells the encoding, the channels
// and the rate, "data" holds the frames. Only what is plain is taken here
// (ReadLayout), and anything else is left to libsndfile, which then reads the
// file as it always has.
#include "recordings/wav_decoder.h"

#include "base/file_descriptor.h"
#include "recordings/libsndfile_lists.h"
#include "recordings/little_endian.h"
#include "recordings/recording.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace tonvelle {

namespace {

enum class Encoding { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32, kFloat64 };

constexpr unsigned kPcmTag = 1;
constexpr unsigned kFloatTag = 3;
constexpr unsigned kExtensibleTag = 0xFFFE;
// The GUID of an extensible format is its tag followed by these bytes.
constexpr std::array<unsigned char, 14> kFormatGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// libsndfile's own bound.
constexpr unsigned kMostChannels = 1024;
// libsndfile keeps the chunks before the sound in a buffer of 100 KB at most;
// a plain WAV's sound starts well within it.
constexpr std::int64_t kLongestHeader = 32 * 1024;

bool ReadWhole(int file, std::int64_t offset, void* bytes, std::size_t count) {
  return ReadUpToAt(file, bytes, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
}

std::optional<Encoding> EncodingOf(unsigned tag, unsigned bits) {
  if (tag == kPcmTag) {
    switch (bits) {
      case 8:
        return Encoding::kUnsigned8;
      case 16:
        return Encoding::kSigned16;
      case 24:
        return Encoding::kSigned24;
      case 32:
        return Encoding::kSigned32;
      default:
        return std::nullopt;
    }
  }
  if (tag == kFloatTag) {
    if (bits == 32) {
      return Encoding::kFloat32;
    }
    if (bits == 64) {
      return Encoding::kFloat64;
    }
  }
  return std::nullopt;
}

struct WavLayout {
  Encoding encoding{};
  int channels = 0;
  int rate = 0;
  std::size_t frameBytes = 0;
  std::int64_t soundStart = 0;
  std::int64_t frames = 0;
};

// The format of a "fmt " chunk of `size` bytes at `offset`, if it is plain.
std::optional<WavLayout> ReadFormat(int file, std::int64_t offset, std::uint32_t size) {
  std::array<unsigned char, 40> format{};
  if (size < 16 || !ReadWhole(file, offset, format.data(), std::min<std::size_t>(size, format.size()))) {
    return std::nullopt;
  }
  unsigned tag = Little16(&format[0]);
  const unsigned channels = Little16(&format[2]);
  const std::uint32_t rate = Little32(&format[4]);
  const unsigned frameBytes = Little16(&format[12]);
  const unsigned bits = Little16(&format[14]);
  if (tag == kExtensibleTag) {
    const bool plainExtension = size >= 40 && Little16(&format[18]) == bits &&
                                std::equal(kFormatGuidTail.begin(), kFormatGuidTail.end(), &format[26]);
    if (!plainExtension) {
      return std::nullopt;
    }
    tag = Little16(&format[24]);
  }
  const std::optional<Encoding> encoding = EncodingOf(tag, bits);
  if (!encoding || channels == 0 || channels > kMostChannels || rate == 0 || rate > INT32_MAX ||
      frameBytes != channels * bits / 8) {
    return std::nullopt;
  }
  return WavLayout{*encoding, static_cast<int>(channels), static_cast<int>(rate), frameBytes};
}

bool IsChunk(const std::array<unsigned char, 8>& header, const char* id) { return std::memcmp(&header[0], id, 4) == 0; }

// The sound of a WavPack or an Ogg stream inside a WAV, which libsndfile
// refuses: it looks at the first 4 bytes of the `rest` of the file from the
// sound's start, a pad byte after the sound included.
bool IsPacked(int file, std::int64_t soundStart, std::int64_t rest) {
  std::array<unsigned char, 4> first{};
  return rest >= static_cast<std::int64_t>(first.size()) && ReadWhole(file, soundStart, first.data(), first.size()) &&
         (std::memcmp(first.data(), "wvpk", 4) == 0 || std::memcmp(first.data(), "OggS", 4) == 0);
}

// A list of texts (title, artist, the software that wrote the file...), as
// ffmpeg and many editors write before the sound. libsndfile walks its texts
// one by one, each padded to an even size, and goes on at the list's end when
// they fill the list exactly. It acts on some names (cue labels, notes, a list
// inside the list, a sound inside the list), and texts that overrun the list
// leave it somewhere else: any of those is not plain.
bool IsPlainInfoList(int file, std::int64_t body, std::uint32_t size) {
  if (size < 4 || size > kLongestHeader) {
    return false;
  }
  std::vector<unsigned char> list(size);
  if (!ReadWhole(file, body, list.data(), list.size()) || std::memcmp(list.data(), "INFO", 4) != 0) {
    return false;
  }
  std::size_t text = 4;
  while (text < list.size()) {
    if (list.size() - text < 8) {
      return false;
    }
    const unsigned char* name = &list[text];
    const bool printable = std::all_of(name, name + 4, [](unsigned char c) { return c >= ' ' && c <= '~'; });
    if (!printable || LibsndfileActsOnListName(name)) {
      return false;
    }
    const std::uint32_t length = Little32(name + 4);
    text += 8 + std::size_t{length} + length % 2;
  }
  return text == list.size();
}

// Walks the chunks to the sound; the layout when all is plain. A plain WAV
// holds these chunks and nothing else: its format, once; a "fact" of at least
// its 4 bytes of frame count; a "PEAK" after the format, of the size its
// channels make; lists of texts (IsPlainInfoList); and last its sound, which
// ends the file, as the RIFF size says. libsndfile acts on many other chunks,
// and reads on after the sound, where another chunk may change what it reads;
// with these alone, it reads the file as it is read here.
std::optional<WavLayout> ReadLayout(int file) {
  struct stat status {};
  std::array<unsigned char, 12> riff{};
  if (::fstat(file, &status) != 0 || !ReadWhole(file, 0, riff.data(), riff.size()) ||
      std::memcmp(&riff[0], "RIFF", 4) != 0 || std::memcmp(&riff[8], "WAVE", 4) != 0 ||
      Little32(&riff[4]) + std::int64_t{8} != status.st_size) {
    return std::nullopt;
  }
  std::optional<WavLayout> layout;
  for (std::int64_t offset = riff.size(); offset <= kLongestHeader;) {
    std::array<unsigned char, 8> header{};
    if (!ReadWhole(file, offset, header.data(), header.size())) {
      return std::nullopt;
    }
    const std::uint32_t size = Little32(&header[4]);
    const std::int64_t body = offset + static_cast<std::int64_t>(header.size());
    const std::int64_t end = body + size;
    if (end > status.st_size) {
      return std::nullopt;
    }
    if (IsChunk(header, "data")) {
      const bool endsTheFile = end + size % 2 == status.st_size || end == status.st_size;
      if (!layout || size < layout->frameBytes || !endsTheFile || IsPacked(file, body, status.st_size - body)) {
        return std::nullopt;
      }
      layout->soundStart = body;
      layout->frames = size / layout->frameBytes;
      return layout;
    }
    const bool plain =
        (IsChunk(header, "fmt ") && !layout) || (IsChunk(header, "fact") && size >= 4) ||
        (IsChunk(header, "PEAK") && layout && size == 8 + 8 * static_cast<std::uint32_t>(layout->channels)) ||
        (IsChunk(header, "LIST") && IsPlainInfoList(file, body, size));
    if (!plain || size % 2 != 0) {
      return std::nullopt;
    }
    if (IsChunk(header, "fmt ")) {
      layout = ReadFormat(file, body, size);
      if (!layout) {
        return std::nullopt;
      }
    }
    offset = end;
  }
  return std::nullopt;
}

// Turns each value of `Width` bytes into a double.
template <std::size_t Width, typename ToDouble>
void ConvertEach(const unsigned char* bytes, std::size_t values, double* out, ToDouble toDouble) {
  for (std::size_t i = 0; i < values; ++i) {
    out[i] = toDouble(bytes + Width * i);
  }
}

// Each value as libsndfile gives it: an integer over 2^(bits − 1), exactly,
// and 8-bit samples unsigned around 128.
void Convert(Encoding encoding, const unsigned char* bytes, std::size_t values, double* out) {
  switch (encoding) {
    case Encoding::kUnsigned8:
      ConvertEach<1>(bytes, values, out, [](const unsigned char* value) { return (value[0] - 128) * (1.0 / 0x80); });
      break;
    case Encoding::kSigned16:
      ConvertEach<2>(bytes, values, out, [](const unsigned char* value) {
        return static_cast<std::int16_t>(Little16(value)) * (1.0 / 0x8000);
      });
      break;
    case Encoding::kSigned24:
      ConvertEach<3>(bytes, values, out, [](const unsigned char* value) {
        const std::uint32_t high = value[0] << 8 | value[1] << 16 | static_cast<std::uint32_t>(value[2]) << 24;
        return static_cast<std::int32_t>(high) * (1.0 / 0x80000000);
      });
      break;
    case Encoding::kSigned32:
      ConvertEach<4>(bytes, values, out, [](const unsigned char* value) {
        return static_cast<std::int32_t>(Little32(value)) * (1.0 / 0x80000000);
      });
      break;
    case Encoding::kFloat32:
      ConvertEach<4>(bytes, values, out,
                     [](const unsigned char* value) { return double{std::bit_cast<float>(Little32(value))}; });
      break;
    case Encoding::kFloat64:
      ConvertEach<8>(bytes, values, out, [](const unsigned char* value) {
        return std::bit_cast<double>(Little32(value) | static_cast<std::uint64_t>(Little32(value + 4)) << 32);
      });
      break;
  }
}

class WavDecoder : public SoundDecoder {
public:
  WavDecoder(int file, std::string name, const WavLayout& layout)
      : file_(file), name_(std::move(name)), layout_(layout) {}

  int Channels() const override { return layout_.channels; }
  int Rate() const override { return layout_.rate; }
  std::int64_t Frames() const override { return layout_.frames; }

  std::size_t ReadFrames(double* interleaved, std::size_t frames) override {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(frames), layout_.frames - framesRead_));
    bytes_.resize(wanted * layout_.frameBytes);
    const ssize_t got =
        ReadUpToAt(file_, bytes_.data(), bytes_.size(),
                   static_cast<off_t>(layout_.soundStart + framesRead_ * static_cast<std::int64_t>(layout_.frameBytes)));
    if (got < 0) {
      throw RecordingError(name_ + ": read error (" + std::strerror(errno) + ")");
    }
    // A file cut short while it is read ends where it ends, whole frames only.
    const std::size_t whole = static_cast<std::size_t>(got) / layout_.frameBytes;
    Convert(layout_.encoding, bytes_.data(), whole * static_cast<std::size_t>(layout_.channels), interleaved);
    framesRead_ += static_cast<std::int64_t>(whole);
    return whole;
  }

private:
  int file_;
  std::string name_;
  WavLayout layout_;
  std::int64_t framesRead_ = 0;
  std::vector<unsigned char> bytes_;
};

}  // namespace

std::unique_ptr<SoundDecoder> DecodePlainWav(int file, const std::string& name) {
  const std::optional<WavLayout> layout = ReadLayout(file);
  if (!layout) {
    return nullptr;
  }
  return std::make_unique<WavDecoder>(file, name, *layout);
}

}  // namespace tonvelle
