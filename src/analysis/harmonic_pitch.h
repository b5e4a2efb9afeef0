// HarmonicPitch: the verdict and the pitch of a block in the harmonic mode, the
// fundamental of the harmonic series it holds.
//
// The method joins the block's spectral lines to its periodicity. The
// candidates are the frequency of the lowest line (or, when that is no partial
// of the series, of the strongest) divided by 1, 2, 3, ...; the spectral lines
// say which of them the series needs, and the block's repetition at each
// candidate's own period judges it. The repetition is YIN's cumulative mean
// normalised difference function (A. de Cheveigné and H. Kawahara, "YIN, a
// fundamental frequency estimator for speech and music", J. Acoust. Soc. Am.
// 111 (4), 2002, its steps 2 and 3): d(τ) = Σ (x[n] − x[n+τ])² over the first
// 694 samples, divided by its mean over the lags 1..τ (periodicity.h); and, as
// in YIN's step 4, the block repeats itself at a lag where d' falls below an
// absolute threshold, 0.2 here. Where YIN takes the first such dip for the
// period, this mode takes the first candidate that the lines need and d' at
// its period, read between whole lags through the block interpolated by an
// 8-tap Lanczos kernel, accepts (or twice or three times its period, where d'
// is far deeper there: a series whose odd harmonics are weak); the first dip
// only bounds the candidates' periods. Above 1000 Hz, where periods are too
// short for d', the block's strong lines must all be harmonics of the
// candidate. The fundamental is then refined to the cent by the probes of the
// lowest-line mode (probes.h), on the block without its mean under Blackman,
// moved on until the strongest of them is inside their range.
#pragma once

#include "analysis/pitch_analysis.h"

#include <array>

namespace tonvelle {

class HarmonicPitch {
public:
  // The verdict and the pitch of `echantillons`, whose spectrum and lines
  // `results` holds (ChercherRaies on the same block): sets SignalExploitable
  // and places every line in PosRaies; for a block it gives a pitch, sets
  // CentsPrecis and A4 (`a4`) and AmplitudesSondes, which otherwise keep the
  // last pitched block's. `blackman` is the Blackman window's coefficients.
  void FindFundamental(const SampleBlock& echantillons, double a4, const std::array<double, kBlockSize>& blackman,
                       PitchResults& results);

private:
  void WeighForProbes(const SampleBlock& echantillons, const std::array<double, kBlockSize>& blackman);
  bool SearchAround(double fundamental, int partial, double a4, PitchResults& results) const;

  // The block the probes read: its mean taken away, under Blackman.
  std::array<double, kBlockSize> weighed_{};
};

}  // namespace tonvelle
