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
constexpr std::array<std::uint8_t, 1024> kBlocSansSon{};

}  // namespace

Ecoute::Ecoute(MainThread& mainThread, SampleHandOver& transfert, SoundInput& device,
               std::chrono::milliseconds attente)
    : Thread(mainThread), transfert_(transfert), device_(device), attente_(attente) {}

void Ecoute::Execute() {
  const WaveFormat format;  // PCM, 1 channel, 8000 samples/s, 8 bits
  device_.Open(format, EvTampons);
  for (int i = 0; i < 2; ++i) {
    headers_[i].lpData = Tampons.data() + 1024 * i;
    headers_[i].dwBufferLength = 1024;
    headers_[i].dwFlags = 0;
  }
  device_.PrepareHeader(headers_[0]);
  device_.AddBuffer(headers_[0]);
  device_.PrepareHeader(headers_[1]);
  device_.AddBuffer(headers_[1]);
  device_.Start();
  NumTampon = 0;

  while (!Terminated()) {
    Passe(EvTampons.WaitForSingleObject(attente_));
  }

  // An orderly end: the device gives both buffers back and stops writing into
  // them before they go away with this thread.
  device_.Reset();
  device_.UnprepareHeader(headers_[0]);
  device_.UnprepareHeader(headers_[1]);
  device_.Close();
}

void Ecoute::Passe(bool signale) {
  WaveHeader& header = headers_[NumTampon];
  if ((header.dwFlags & WHDR_DONE) != 0) {
    device_.UnprepareHeader(header);
    transfert_.FournirEchantillons(header.lpData);
    device_.PrepareHeader(header);
    device_.AddBuffer(header);
    NumTampon = 1 - NumTampon;
  } else if (!signale) {
    transfert_.FournirEchantillons(kBlocSansSon.data(), false);
  }
  // A signal without the return of header NumTampon: nothing to do but wait again.
}

}  // namespace tonvelle
