// The WAV decoder against libsndfile on arbitrary bytes: whatever file it
// takes, libsndfile must take too and give the same frames, to the bit.
#include "base/file_descriptor.h"
#include "recordings/codecs/sndfile_decoder.h"
#include "recordings/recording.h"
#include "recordings/wav_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Every frame of the file, read in pieces, with its layout in front.
std::vector<double> Everything(tonvelle::SoundDecoder& decoder) {
  // The layout goes in front so that files differing only in channel count, rate or frame count
  // still compare unequal, even when their samples agree.
  std::vector<double> values = {static_cast<double>(decoder.Channels()), static_cast<double>(decoder.Rate()),
                                static_cast<double>(decoder.Frames())};
  // The buffer holds 1000 interleaved frames, and only got times channels values are appended, so
  // a short last read adds no stale samples from an earlier read.
  std::vector<double> piece(1000 * static_cast<std::size_t>(decoder.Channels()));
  for (std::size_t got = decoder.ReadFrames(piece.data(), 1000); got > 0; got = decoder.ReadFrames(piece.data(), 1000)) {
    values.insert(values.end(), piece.begin(),
                  piece.begin() + static_cast<std::ptrdiff_t>(got * static_cast<std::size_t>(decoder.Channels())));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tonvelle::FileDescriptor file(::memfd_create("fuzz-wav-decoder", MFD_CLOEXEC));
  if (!file.IsOpen() || ::write(file.Get(), data, size) != static_cast<ssize_t>(size)) {
    throw std::runtime_error("cannot hold the input in a memory file");
  }
  // A null decoder means the WAV decoder refused the bytes, so there is nothing to hold libsndfile
  // to.
  const std::unique_ptr<tonvelle::SoundDecoder> wav = tonvelle::DecodePlainWav(file.Get(), "input");
  if (wav == nullptr) {
    return 0;
  }
  const std::vector<double> ours = Everything(*wav);
  std::vector<double> theirs;
  ::lseek(file.Get(), 0, SEEK_SET);
  // The descriptor is rewound first so that libsndfile starts from the first byte, as the WAV
  // decoder did; a refusal here is fatal because the WAV decoder accepted these bytes.
  try {
    theirs = Everything(*tonvelle::DecodeWithLibsndfile(file.Get(), "input"));
  } catch (const tonvelle::RecordingError& error) {
    std::fprintf(stderr, "the WAV decoder took a file that libsndfile refuses: %s\n", error.what());
    std::abort();
  }
  // The sizes are compared first so that memcmp never reads past the shorter vector; memcmp
  // compares bit patterns, so NaN matches an identical NaN while 0.0 and -0.0 differ, unlike
  // comparing with ==.
  if (ours.size() != theirs.size() || std::memcmp(ours.data(), theirs.data(), ours.size() * sizeof(double)) != 0) {
    std::fprintf(stderr, "the WAV decoder and libsndfile read the file differently\n");
    std::abort();
  }
  return 0;
}
