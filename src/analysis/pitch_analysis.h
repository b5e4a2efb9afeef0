// The pitch analysis of one block of sound at a time, and its steps: the tables
// prepared once, the work areas rewritten for every block, and the results that
// the display and the tools read.
#pragma once

#include "analysis/cents_scale.h"
#include "analysis/pitch_mode.h"
#include "analysis/window_functions.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tonvelle {

constexpr int kBlockSize = 1024;              // samples per block, and points of the FFT
constexpr int kSampleRate = 8000;             // samples per second
constexpr int kWalkedBins = kBlockSize / 2;   // bins 0..511 are searched for lines
constexpr int kLineSlots = 512;               // lines are numbered 1..512 (at most 256 are found)
constexpr int kProbeReach = 10;               // the fine search probes -10..+10 cents
constexpr int kProbes = 2 * kProbeReach + 1;  // 21 probes, one cent apart

// One block of unsigned 8-bit samples in time order; 128 is silence.
using SampleBlock = std::array<std::uint8_t, kBlockSize>;

// What the analysis of one block finds, for the display and the tools. Raies
// and PosRaies are indexed by line from 1; slot 0 is unused. NbRaies, Raies,
// PosRaies and CentsPrecis mean something only while SignalExploitable is true;
// CentsPrecis, A4 and AmplitudesSondes keep the last usable block's values
// until the next one. All zero (and A4 at 440 Hz) before the first block.
struct PitchResults {
  std::array<double, kBlockSize> Spectre{};
  double SpectreMax = 0;
  std::int32_t NbRaies = 0;
  std::array<std::int32_t, kLineSlots + 1> Raies{};
  bool SignalExploitable = false;
  std::array<double, kLineSlots + 1> PosRaies{};
  std::int32_t CentsPrecis = 0;
  // The frequency in hertz of the A above middle C on the cents scale that
  // CentsPrecis was found on: 440 unless the player calibrates.
  double A4 = kStandardA4;
  // Correlation magnitude of probe t, for t = -10..+10, at index t + kProbeReach.
  std::array<double, kProbes> AmplitudesSondes{};
};

// The fractional bin of a line whose peak is bin r of `spectre`: the vertex of
// the parabola through the peak and its two neighbours, what PosRaies holds.
double LinePosition(const std::array<double, kBlockSize>& spectre, int r);

class HarmonicPitch;  // harmonic_pitch.h

// The pitch analysis of blocks of sound, one after the other: it owns its
// tables, prepared once when it is made, its work areas and its results. The
// results are its own PitchResults (a private base, so that the steps read
// like the algorithm), handed out read-only. The harmonic mode is an object of
// its own, which the analysis holds.
class PitchAnalysis : private PitchResults {
public:
  PitchAnalysis();  // prepares the tables (PreparerTables)
  ~PitchAnalysis();

  // The per-block entry: spectrum, lines and verdict, and the pitch of a usable
  // block on a cents scale whose A4 is `a4` hertz. `numFenetrage` is the
  // window function's index (std::out_of_range outside 0..kWindowCount - 1).
  // `mode` chooses the verdict and the pitch: the lowest line's (CalculerCents)
  // or the fundamental's (HarmonicPitch::FindFundamental); the spectrum and its
  // lines are the same in both.
  const PitchResults& AnalyserBloc(const SampleBlock& echantillons, std::int32_t numFenetrage,
                                   double a4 = kStandardA4, PitchMode mode = PitchMode::Lowest);
  const PitchResults& Results() const { return *this; }
  // Back to the results before the first block, the tables kept: the next
  // recording is analysed as by an analysis made for it.
  void ClearResults() { static_cast<PitchResults&>(*this) = PitchResults{}; }

  // The steps of AnalyserBloc, each on what the step before left.
  void CalculerSpectre(const SampleBlock& echantillons, std::int32_t numFenetrage);
  void ChercherRaies();
  void CalculerCents(double a4);

  // The tables and the windowed block of the last spectrum, for those who check them.
  const std::array<std::int32_t, kBlockSize>& InversionBits() const { return InversionBits_; }
  const std::array<std::array<double, kBlockSize>, kWindowCount>& Fenetres() const { return Fenetres_; }
  const std::array<double, kBlockSize>& SignalFenetre() const { return SignalFenetre_; }

  // The walk for lines alone, on a spectrum of the caller's choosing, and the
  // fine search alone, on a windowed block and a lowest line of the caller's
  // choosing: what no sound gives, for the checks of their choices.
  const PitchResults& ChercherRaies(const std::array<double, kBlockSize>& spectre, double spectreMax);
  std::int32_t SearchCents(const std::array<double, kBlockSize>& signalFenetre, double lowestLinePosition, double a4);

private:
  void PreparerTables();

  // Tables, filled once by PreparerTables.
  std::array<std::int32_t, kBlockSize> InversionBits_{};
  std::array<double, kBlockSize / 2> Cosinus_{};
  std::array<double, kBlockSize / 2> Sinus_{};
  std::array<std::array<double, kBlockSize>, kWindowCount> Fenetres_{};
  // Cosinus and Sinus copied stage by stage for the transform (tables.cpp).
  std::array<double, kBlockSize> cosinesByStage_{};
  std::array<double, kBlockSize> sinesByStage_{};

  // Work areas, rewritten for every block.
  std::array<double, kBlockSize> SignalFenetre_{};
  std::array<double, kBlockSize> PartieReelle_{};
  std::array<double, kBlockSize> PartieImaginaire_{};

  std::unique_ptr<HarmonicPitch> harmonic_;
};

}  // namespace tonvelle
