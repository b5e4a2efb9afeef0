// The WAV decoder against libsndfile: the same frames to the bit for every
// file it takes, and every file it cannot be sure of left to libsndfile.
#include "base/file_descriptor.h"
#include "recordings/codecs/sndfile_decoder.h"
#include "recordings/wav_decoder.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <utility>

namespace tonvelle::test {
namespace {

// What one decoder reports, and every sample it gave, interleaved by channel. Two of these are
// compared field by field to judge one file.
struct Decoded {
  int channels = 0;
  int rate = 0;
  std::int64_t frames = 0;
  std::vector<double> values;
};

// Reads in pieces of an odd size, so that pieces end inside what each read takes.
Decoded ReadAll(SoundDecoder& decoder) {
  // Channels, rate and frame count are taken before any read, so `values` holds samples alone.
  Decoded decoded{decoder.Channels(), decoder.Rate(), decoder.Frames(), {}};
  // One piece holds 777 frames of every channel. With 3 channels that is 2331 doubles.
  std::vector<double> piece(777 * static_cast<std::size_t>(decoded.channels));
  // `got` starts at 1 only to enter the loop, which ends at the first read that returns no frames.
  // For 3001 frames the reads give 777, 777, 777, 670 and then 0.
  for (std::size_t got = 1; got > 0;) {
    got = decoder.ReadFrames(piece.data(), 777);
    // Only the first `got` × channels values of the piece are kept. A short last read leaves the
    // previous read's values in the rest of the buffer.
    decoded.values.insert(decoded.values.end(), piece.begin(),
                          piece.begin() + static_cast<std::ptrdiff_t>(got * static_cast<std::size_t>(decoded.channels)));
  }
  return decoded;
}

// Both decoders of the same file; the WAV decoder's read first, through a
// descriptor of its own.
void ExpectTheSameAsLibsndfile(const std::string& path) {
  // Each decoder opens the file through its own descriptor, so the offset one leaves cannot move
  // where the other starts.
  const FileDescriptor ours(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const std::unique_ptr<SoundDecoder> wav = DecodePlainWav(ours.Get(), path);
  // A failed ASSERT returns from this helper only. The calling test keeps running its other files.
  ASSERT_NE(wav, nullptr) << "a plain WAV";
  const Decoded fromWav = ReadAll(*wav);
  const FileDescriptor theirs(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const std::unique_ptr<SoundDecoder> sndfile = DecodeWithLibsndfile(theirs.Get(), path);
  const Decoded fromSndfile = ReadAll(*sndfile);
  EXPECT_EQ(fromWav.channels, fromSndfile.channels);
  EXPECT_EQ(fromWav.rate, fromSndfile.rate);
  EXPECT_EQ(fromWav.frames, fromSndfile.frames);
  ASSERT_EQ(fromWav.values.size(), fromSndfile.values.size());
  // memcmp compares bit patterns, so a -0.0 against a 0.0, which EXPECT_EQ on doubles would
  // accept, counts as a difference here.
  EXPECT_EQ(std::memcmp(fromWav.values.data(), fromSndfile.values.data(), fromWav.values.size() * sizeof(double)), 0);
}

// Covers 2 containers × 6 encodings × 3 channel counts, which makes 36 files, each written over
// the same path.
TEST(WavDecoder, GivesTheFramesOfLibsndfileToTheBitInEveryPlainEncodingAndLayout) {
  TemporaryDirectory directory;
  // The fixed seed makes the noise the same on every run, so a failure repeats.
  std::mt19937 noise(7);
  std::uniform_real_distribution<double> fullScale(-1.0, 1.0);
  for (const int container : {SF_FORMAT_WAV, SF_FORMAT_WAVEX}) {
    for (const int encoding :
         {SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
      for (const int channels : {1, 2, 3}) {
        // The container and encoding codes, in hexadecimal, name the failing combination in the
        // trace.
        SCOPED_TRACE(testing::Message() << std::hex << (container | encoding) << std::dec << ", " << channels
                                        << " channels");
        const std::string path = directory.File("plain.wav");
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = channels;
        info.format = container | encoding;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        // Clipping makes libsndfile clamp out-of-range values when it writes integer encodings,
        // rather than letting them wrap. So -3.5 and 2.25 are written as the ends of the scale.
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        // Some name their software before the sound, as ffmpeg's files do.
        if (channels != 2) {
          // Only 1 and 3 channels get the text, so files both with and without a software name are
          // covered.
          sf_set_string(file, SF_STR_SOFTWARE, "Lavf59.27.100");
        }
        // Both ends of the scale, beyond them (which only a float file keeps), and noise.
        std::vector<double> values = {-1.0, 1.0, -3.5, 2.25, 0.0, -1e-9};
        // The file is 3001 frames of all channels. The six fixed values stay at the front, filling
        // six frames of a mono file or two frames of a 3-channel one.
        values.resize(static_cast<std::size_t>(3001 * channels));
        std::generate(values.begin() + 6, values.end(), [&] { return fullScale(noise); });
        // 3001 frames is odd and not a multiple of the 777-frame reads, so the last read is short.
        sf_writef_double(file, values.data(), 3001);
        sf_close(file);
        ExpectTheSameAsLibsndfile(path);
      }
    }
  }
}

// A WAV of chunks written byte for byte.
using Bytes = std::vector<std::uint8_t>;

// Little-endian: 0x12345678 is appended as 78 56 34 12.
void Append32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// The declared size may differ from the body. `Chunk("data", oddSoundPadded, 7)` declares 7 bytes
// and writes 8, the last being the pad.
Bytes Chunk(const char* id, const Bytes& body, std::uint32_t size) {
  Bytes chunk(id, id + 4);
  Append32(chunk, size);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}
Bytes Chunk(const char* id, const Bytes& body) { return Chunk(id, body, static_cast<std::uint32_t>(body.size())); }

// A 16-byte format body: tag, channels, a rate of 8000, a byte rate of 8000 × frameBytes, the
// frame size and the bits. Format(1, 1, 16, 2) gives a byte rate of 16000. Channels take one byte,
// with a zero high byte.
Bytes Format(unsigned tag, unsigned channels, unsigned bits, unsigned frameBytes) {
  Bytes format = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8), static_cast<std::uint8_t>(channels),
                  0};
  Append32(format, 8000);
  Append32(format, 8000 * frameBytes);
  format.insert(format.end(), {static_cast<std::uint8_t>(frameBytes), 0, static_cast<std::uint8_t>(bits), 0});
  return Chunk("fmt ", format);
}

// The RIFF size counts "WAVE" and every chunk after it. `kind` lets a case write "RIFX" instead.
Bytes Riff(const std::vector<Bytes>& chunks, const char* kind = "RIFF") {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const Bytes& chunk : chunks) {
    body.insert(body.end(), chunk.begin(), chunk.end());
  }
  return Chunk(kind, body);
}

// Eight bytes, which are four frames under kPcm16's 16-bit mono.
const Bytes kSound = {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0x34, 0x12};
const Bytes kPcm16 = Format(1, 1, 16, 2);
const Bytes kData = Chunk("data", kSound);
// Its count, 4, matches kSound's four frames.
const Bytes kFact = Chunk("fact", {4, 0, 0, 0});
// Version 1, a time, and one channel's peak and where it is.
const Bytes kPeak = Chunk("PEAK", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 3, 0, 0, 0});

// A list of texts, each padded to an even size as a RIFF chunk is.
Bytes InfoList(const std::vector<std::pair<const char*, std::string>>& texts) {
  // A text's pad byte follows its chunk but is not in that chunk's size, though the list's size
  // counts it. "Lavf59.27.100" declares 13 bytes and takes 14.
  Bytes list = {'I', 'N', 'F', 'O'};
  for (const auto& [id, text] : texts) {
    Bytes chunk = Chunk(id, Bytes(text.begin(), text.end()));
    if (text.size() % 2 != 0) {
      chunk.push_back(0);
    }
    list.insert(list.end(), chunk.begin(), chunk.end());
  }
  return Chunk("LIST", list);
}

// Each file either is taken, and then gives libsndfile's frames to the bit, or
// is left to libsndfile as it was.
TEST(WavDecoder, TakesOnlyThePlainChunksAndLeavesEveryOtherWavToLibsndfile) {
  // Seven bytes: three whole 16-bit frames and half of a fourth.
  const Bytes oddSound(kSound.begin(), kSound.end() - 1);
  Bytes oddSoundPadded = oddSound;
  oddSoundPadded.push_back(0);
  Bytes riffTooLong = Riff({kPcm16, kData});
  // Adds 2 to the low byte of the RIFF size, so the header claims 2 bytes more than the file
  // holds.
  riffTooLong[4] += 2;
  // An extensible format body whose stored sample size and valid bits differ, as the case's name
  // says.
  Bytes extensible20Of24 = {0xFE, 0xFF, 1, 0};
  Append32(extensible20Of24, 8000);
  Append32(extensible20Of24, 24000);
  extensible20Of24.insert(extensible20Of24.end(), {3, 0, 24, 0, 22, 0, 20, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0,
                                                   0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
  struct Case {
    const char* what;
    Bytes bytes;
    // Whether DecodePlainWav must accept the file.
    bool taken;
  };
  const std::vector<Case> cases = {
      {"a fact and a PEAK before the sound", Riff({kFact, kPcm16, kPeak, kData}), true},
      {"a last frame cut short, with its pad byte", Riff({kPcm16, Chunk("data", oddSoundPadded, 7)}), true},
      {"a last frame cut short, at the very end", Riff({kPcm16, Chunk("data", oddSound)}), true},
      {"big-endian", Riff({kPcm16, kData}, "RIFX"), false},
      {"12 bits in 16", Riff({Format(1, 1, 12, 2), kData}), false},
      {"mu-law", Riff({Format(7, 1, 8, 1), kData}), false},
      {"a frame size that is not the channels' bytes", Riff({Format(1, 2, 16, 2), kData}), false},
      {"no channel", Riff({Format(1, 0, 16, 0), kData}), false},
      {"20 valid bits of 24", Riff({Chunk("fmt ", extensible20Of24), kData}), false},
      {"the sound before its format", Riff({kData, kPcm16}), false},
      {"two formats", Riff({kPcm16, kPcm16, kData}), false},
      {"no sound", Riff({kPcm16}), false},
      {"the texts ffmpeg writes, of an odd length", Riff({kPcm16, InfoList({{"ISFT", "Lavf59.27.100"}}), kData}), true},
      {"an empty list of texts", Riff({kPcm16, InfoList({}), kData}), true},
      {"texts before the format, one longer than libsndfile keeps, one of a name it does not know",
       Riff({InfoList({{"INAM", "A4"}, {"ICMT", std::string(3000, 'x')}, {"IKEY", "tuning"}}), kPcm16, kFact, kData}),
       true},
      {"a list of cue labels",
       Riff({kPcm16, Chunk("LIST", {'a', 'd', 't', 'l', 'l', 'a', 'b', 'l', 6, 0, 0, 0, 1, 0, 0, 0, 'A', 0}), kData}),
       false},
      {"a list that is not of texts", Riff({kPcm16, Chunk("LIST", {'I', 'N', 'F', 'X'}), kData}), false},
      {"a sound inside a list of texts", Riff({kPcm16, InfoList({{"data", "ab"}}), kData}), false},
      {"a text of no name", Riff({kPcm16, InfoList({{"\0\0\0\0", "ab"}}), kData}), false},
      {"a last text whose pad byte the list leaves out",
       Riff({kPcm16, Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 1, 0, 0, 0, 'A'}), kData}), false},
      {"texts that fill less than the list",
       Riff({kPcm16, Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 2, 0, 0, 0, 'A', 'B', 0, 0}), kData}),
       false},
      {"a chunk of no name", Riff({kPcm16, Chunk("\0\0\0\0", Bytes(4, 0)), kData}), false},
      {"a PEAK before the format", Riff({kPeak, kPcm16, kData}), false},
      {"a PEAK of the wrong size", Riff({kPcm16, Chunk("PEAK", Bytes(8, 0)), kData}), false},
      {"a fact of no bytes", Riff({kPcm16, Chunk("fact", {}), kData}), false},
      {"a RIFF after the sound", Riff({kPcm16, kData, Chunk("RIFF", Bytes(4, 0))}), false},
      {"a second sound after the first", Riff({kPcm16, kData, kData}), false},
      {"WavPack inside", Riff({kPcm16, Chunk("data", {'w', 'v', 'p', 'k', 0, 0})}), false},
      {"WavPack's mark in three bytes and the pad", Riff({Format(1, 1, 8, 1), Chunk("data", {'w', 'v', 'p', 'k'}, 3)}),
       false},
      {"the sound cut short", Riff({kPcm16, Chunk("data", kSound, 100)}), false},
      {"a RIFF size that is not the file's", riffTooLong, false},
      {"the sound past the first 32 KiB", Riff({kPcm16, Chunk("fact", Bytes(40000, 0)), kData}), false},
      {"no RIFF at all", Bytes(64, 0), false},
  };
  // Every case is written over the same path in turn.
  TemporaryDirectory directory;
  for (const Case& wav : cases) {
    SCOPED_TRACE(wav.what);
    const std::string path = directory.File("crafted.wav");
    WriteBytes(path, wav.bytes);
    // An accepted file must match libsndfile exactly. A refused one is checked below.
    if (wav.taken) {
      ExpectTheSameAsLibsndfile(path);
      continue;
    }
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(DecodePlainWav(file.Get(), path), nullptr);
    // A refusal must leave the descriptor at offset 0, so the same descriptor can be handed to
    // libsndfile as it was.
    EXPECT_EQ(::lseek(file.Get(), 0, SEEK_CUR), 0) << "left at its start";
  }
}

}  // namespace
}  // namespace tonvelle::test
