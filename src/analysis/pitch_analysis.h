// The whole state of the pitch analysis of one block of sound, and its steps:
// the tables prepared once, the work areas rewritten for every block, and the
// results that the display reads.
#pragma once

#include "analysis/cents_scale.h"
#include "analysis/window_functions.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tonvelle {

constexpr int kBlockSize = 1024;              // samples per block, and points of the FFT
constexpr int kSampleRate = 8000;             // samples per second
constexpr int kWalkedBins = kBlockSize / 2;   // bins 0..511 are searched for lines
constexpr int kLineSlots = 512;               // lines are numbered 1..512 (at most 256 are found)
constexpr int kProbeReach = 10;               // the fine search probes -10..+10 cents

// One block of unsigned 8-bit samples in time order; 128 is silence.
using SampleBlock = std::array<std::uint8_t, kBlockSize>;

class PitchAnalysis {
public:
  // The analysis reads its two inputs where their owners keep them: the block
  // handed over by the capture side and the window index chosen in the window.
  PitchAnalysis(const SampleBlock& echantillons, const std::atomic<std::int32_t>& numFenetrage)
      : Echantillons(echantillons), NumFenetrage(numFenetrage) {}

  void PreparerTables();
  void CalculerSpectre();
  void ChercherRaies();
  void CalculerCents();
  // The per-block entry: spectrum, lines and verdict, and the pitch of a usable block.
  void AnalyserBloc();

  // The frequency in hertz that the A above middle C is tuned to, on which the
  // cents scale of the fine search rests; 440 unless the player calibrates.
  double Diapason = kStandardA4;

  // Tables, filled once by PreparerTables.
  std::array<std::int32_t, kBlockSize> InversionBits{};
  std::array<double, kBlockSize / 2> Cosinus{};
  std::array<double, kBlockSize / 2> Sinus{};
  std::array<std::array<double, kBlockSize>, kWindowCount> Fenetres{};

  // Work areas, rewritten for every block.
  std::array<double, kBlockSize> SignalFenetre{};
  std::array<double, kBlockSize> PartieReelle{};
  std::array<double, kBlockSize> PartieImaginaire{};

  // Results. Raies and PosRaies are indexed by line from 1; slot 0 is unused.
  // NbRaies, Raies, PosRaies and CentsPrecis mean something only while
  // SignalExploitable is true.
  std::array<double, kBlockSize> Spectre{};
  double SpectreMax = 0;
  std::int32_t NbRaies = 0;
  std::array<std::int32_t, kLineSlots + 1> Raies{};
  bool SignalExploitable = false;
  std::array<double, kLineSlots + 1> PosRaies{};
  std::int32_t CentsPrecis = 0;
  // Correlation magnitude of probe t, for t = -10..+10, at index t + kProbeReach.
  std::array<double, 2 * kProbeReach + 1> AmplitudesSondes{};

private:
  double PositionRaie(int r) const;
  // Cosinus and Sinus copied stage by stage for the transform (tables.cpp).
  std::array<double, kBlockSize> cosinusParEtage_{};
  std::array<double, kBlockSize> sinusParEtage_{};
  // The 21 probe magnitudes into AmplitudesSondes, by rotation.
  void SonderParRotation(const std::array<double, 2 * kProbeReach + 1>& pulsations);

  const SampleBlock& Echantillons;
  const std::atomic<std::int32_t>& NumFenetrage;
};

}  // namespace tonvelle
