// The capture loop. It handles the two headers strictly in turn, 0, 1, 0, 1, and
// takes a wake-up as the return of header NumTampon only when the device has
// really given that header back: a wait that ran out while the device holds the
// buffer, or a signal that was not that return, never makes it read, release or
// queue again a buffer the device holds.
#include "acquisition/thread_ecoute.h"

namespace tonvelle {

namespace {

// What a silent input hands over, every time a wait runs out: 1024 bytes of 0,
// the block that a missing input gives, never sound from before a loss.
constexpr std::array<std::uint8_t, 1024> kSilentBlock{};

}  // namespace

Ecoute::Ecoute(MainThread& mainThread, SampleHandOver& handOver, SoundInput& device,
               std::chrono::milliseconds timeout)
    : Thread(mainThread), handOver_(handOver), device_(device), timeout_(timeout) {}

void Ecoute::Execute() {
  const InputFormat format;  // PCM, 1 channel, 8000 samples/s, 8 bits
  device_.Open(format, EvTampons);
  for (int i = 0; i < 2; ++i) {
    headers_[i].data = Tampons.data() + 1024 * i;
    headers_[i].capacity = 1024;
    headers_[i].state = 0;
  }
  device_.Prepare(headers_[0]);
  device_.Queue(headers_[0]);
  device_.Prepare(headers_[1]);
  device_.Queue(headers_[1]);
  device_.Start();
  NumTampon = 0;

  while (!Terminated()) {
    Passe(EvTampons.Wait(timeout_));
  }

  // An orderly end: the device gives both buffers back and stops writing into
  // them before they go away with this thread.
  device_.Reset();
  device_.Release(headers_[0]);
  device_.Release(headers_[1]);
  device_.Close();
}

void Ecoute::Passe(bool signalled) {
  CaptureBuffer& header = headers_[NumTampon];
  if ((header.state & kReturned) != 0) {
    device_.Release(header);
    handOver_.FournirEchantillons(header.data);
    device_.Prepare(header);
    device_.Queue(header);
    NumTampon = 1 - NumTampon;
  } else if (!signalled) {
    handOver_.FournirEchantillons(kSilentBlock.data(), false);
  }
  // A signal without the return of header NumTampon: nothing to do but wait again.
}

}  // namespace tonvelle
