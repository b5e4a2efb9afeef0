// The sound-file reader on arbitrary bytes, as a file of its own: whatever the
// bytes, it either refuses them with a RecordingError or gives samples.
#include "recordings/recording.h"
#include "recordings/sound_codecs.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int file = ::memfd_create("fuzz-sound-file", MFD_CLOEXEC);
  if (file < 0 || ::write(file, data, size) != static_cast<ssize_t>(size)) {
    throw std::runtime_error("cannot hold the input in a memory file");
  }
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  try {
    const auto recording = tonvelle::Recording::Open(path, false, tonvelle::LinkedCodecs());
    std::uint8_t samples[1024];
    while (recording->Read(samples, sizeof samples) > 0) {
    }
  } catch (const tonvelle::RecordingError&) {
  }
  ::close(file);
  return 0;
}
