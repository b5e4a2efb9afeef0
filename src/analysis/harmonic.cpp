// FindFundamental: the verdict and the pitch of a block in the harmonic mode.
//
// The lowest spectral line of a string or a voice is often not its fundamental
// but its second or third harmonic, when the fundamental is weak; and below
// 55 Hz the line's place between bins is too rough for the 21 probes around it.
// The harmonic mode therefore takes the fundamental as the first of the
// frequencies lowest line / 1, / 2, / 3, ... at whose period the block repeats
// itself (a dip of the normalised difference function), which is the order in
// which a series missing its fundamental, or its first partials, is found; and
// it refines that fundamental with probes one cent apart that move on until the
// strongest of them is inside their range.
//
// Why this pair: the spectral lines alone cannot tell a series from its octave
// (the lines of f and of 2f are mostly the same), and the difference function
// alone, at 8000 samples per second, cannot place periods shorter than a few
// samples, where it dips at aliases of the period too. Each settles what the
// other cannot: the spectrum gives the candidates, above 1000 Hz the answer
// itself (the fundamental of such a note is always its lowest line), and the
// difference function chooses among the candidates. A block is given a pitch
// only when it repeats itself that closely, so noise and silence never are,
// whatever their level; and since both measures are relative, a quiet note is
// read as well as a loud one until its repetition drowns in the 8-bit steps.
#include "analysis/cents_scale.h"
#include "analysis/periodicity.h"
#include "analysis/pitch_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tonvelle {

namespace {

constexpr int kProbes = 2 * kProbeReach + 1;

// A block repeats itself at a lag where d' falls below this: YIN's usual
// threshold lies at 0.1 to 0.15 for clean recordings; this one also takes the
// quiet end of a plucked note, and white or coloured noise stays above 0.5.
constexpr double kPeriodicLimit = 0.2;

// Periods of fewer samples are not judged by the difference function.
constexpr int kShortestJudgedPeriod = 8;
constexpr double kJudgedFrequency = static_cast<double>(kSampleRate) / kShortestJudgedPeriod;  // 1000 Hz
constexpr double kLowestFundamental = static_cast<double>(kSampleRate) / kLongestPeriod;

// A candidate's dip is looked for this far either side of its period: its
// partial's place in the spectrum is good to a tenth of a bin.
constexpr double kPeriodTolerance = 0.03;

// The probes move on by 2 × kProbeReach − 1 cents, so that the edge they leave
// is inside the next range; eight moves reach about ±1.5 semitones.
constexpr int kSearchMoves = 8;

// How many harmonics a fundamental found by the difference function alone is
// refined on, at most: the strongest of them in the spectrum.
constexpr int kRefinedHarmonics = 8;

// The lag, to a fraction of a sample, of the bottom of the dip at `lag`: the
// vertex of the parabola through it and its neighbours.
double Bottom(const Differences& differences, int lag) {
  if (lag <= 1 || lag >= kLongestPeriod) {
    return lag;
  }
  const double a = differences[lag - 1];
  const double b = differences[lag];
  const double c = differences[lag + 1];
  const double curvature = a - 2 * b + c;
  return curvature > 0 ? lag + (a - c) / (2 * curvature) : lag;
}

// The lag at the bottom of the valley of d' that `lag` lies in, walking down
// from it to a local minimum.
int ValleyBottom(const Differences& differences, int lag) {
  while (lag > 1 && differences[lag - 1] < differences[lag]) {
    --lag;
  }
  while (lag < kLongestPeriod && differences[lag + 1] < differences[lag]) {
    ++lag;
  }
  return lag;
}

// The period, to a fraction of a sample, of a dip below kPeriodicLimit whose
// bottom lies within kPeriodTolerance of `period`, or within the next whole
// lag for the shortest periods; 0 if there is none.
double DipNear(const Differences& differences, double period) {
  const double reach = std::max(period * kPeriodTolerance, 1.0);
  const double shortest = period - reach;
  const double longest = period + reach;
  const int first = std::max(1, static_cast<int>(std::floor(shortest)));
  const int last = std::min(kLongestPeriod, static_cast<int>(std::ceil(longest)));
  if (first > last) {
    return 0;
  }
  const auto deepest = std::min_element(differences.begin() + first, differences.begin() + last + 1);
  const int bottom = ValleyBottom(differences, static_cast<int>(deepest - differences.begin()));
  if (differences[bottom] >= kPeriodicLimit || bottom < shortest || bottom > longest) {
    return 0;
  }
  return Bottom(differences, bottom);
}

// The period of the first dip below kPeriodicLimit from the shortest judged
// period on, followed down to its bottom, as YIN takes it; 0 if there is none.
double FirstDip(const Differences& differences) {
  for (int lag = kShortestJudgedPeriod; lag <= kLongestPeriod; ++lag) {
    if (differences[lag] < kPeriodicLimit) {
      return Bottom(differences, ValleyBottom(differences, lag));
    }
  }
  return 0;
}

}  // namespace

void PitchAnalysis::FindFundamental(const SampleBlock& echantillons, double a4) {
  SignalExploitable = false;
  // A block of one level, or of two next to each other, holds no sound that
  // 8 bits can tell from silence.
  const auto [quietest, loudest] = std::minmax_element(echantillons.begin(), echantillons.end());
  if (*loudest - *quietest <= 1) {
    return;
  }
  Differences differences;
  NormalisedDifferences(echantillons, differences);

  // The lowest line is partial `partial` of the fundamental; `period` is the
  // fundamental's period in samples, where the difference function gave it.
  const double lowestLine = NbRaies >= 1 ? LinePosition(Raies[1]) * kSampleRate / kBlockSize : 0;
  int partial = 0;
  double period = 0;
  if (lowestLine > kJudgedFrequency) {
    const double deepest = *std::min_element(differences.begin() + kShortestJudgedPeriod, differences.end());
    partial = deepest < kPeriodicLimit ? 1 : 0;
  } else if (lowestLine > 0) {
    for (int k = 1; partial == 0 && lowestLine / k >= kLowestFundamental; ++k) {
      period = DipNear(differences, k * kSampleRate / lowestLine);
      partial = period > 0 ? k : 0;
    }
  }

  double fundamental = 0;
  if (partial > 0) {
    // The difference function places a long period more closely than the
    // spectrum places its partial (a hundredth of a sample against a tenth of
    // a bin) as long as period² > 1024 × partial.
    fundamental = period * period > kBlockSize * partial ? kSampleRate / period : lowestLine / partial;
  } else {
    period = FirstDip(differences);
    if (period == 0) {
      return;
    }
    fundamental = kSampleRate / period;
    partial = StrongestHarmonic(fundamental);
  }
  WeighForProbes(echantillons);
  if (partial == 0 || !SearchAround(fundamental, partial, a4)) {
    return;
  }
  SignalExploitable = true;
  for (int h = 1; h <= NbRaies; ++h) {
    PosRaies[h] = LinePosition(Raies[h]);
  }
}

// The harmonic of `fundamental`, among the first kRefinedHarmonics below the
// Nyquist frequency, with the greatest magnitude at its nearest bin; 0 if none.
int PitchAnalysis::StrongestHarmonic(double fundamental) const {
  int strongest = 0;
  double greatest = 0;
  for (int h = 1; h <= kRefinedHarmonics; ++h) {
    const long bin = std::lround(h * fundamental * kBlockSize / kSampleRate);
    if (bin >= kWalkedBins) {
      break;
    }
    if (Spectre[bin] > greatest) {
      greatest = Spectre[bin];
      strongest = h;
    }
  }
  return strongest;
}

// The probes of the harmonic mode weigh the block under Blackman, whatever
// window the spectrum is drawn with: its side lobes fall fastest, so that the
// other partials and the mirror image of a low fundamental pull the strongest
// probe least (within 1 cent from A0 up, where Hanning is 1.5 cents off at A0
// and no window 6 cents off on a strong third harmonic); and without the
// block's mean, which a quiet input holds by a fraction of a step.
void PitchAnalysis::WeighForProbes(const SampleBlock& echantillons) {
  double sum = 0;
  for (const std::uint8_t sample : echantillons) {
    sum += sample;
  }
  const double mean = sum / kBlockSize;
  const auto& blackman = Fenetres_[kWindowCount - 1];
  for (int n = 0; n < kBlockSize; ++n) {
    harmonicBlock_[n] = (echantillons[n] - mean) * blackman[n];
  }
}

// Probes partial × the frequency of 21 cents indices around the fundamental's,
// and moves them on towards the strongest while it is at an edge. On success
// CentsPrecis, A4 and AmplitudesSondes are those of the last range; on
// failure they stay the last usable block's.
bool PitchAnalysis::SearchAround(double fundamental, int partial, double a4) {
  const auto lastUsable = AmplitudesSondes;
  auto centre = static_cast<std::int32_t>(std::floor(CentsOfFrequency(fundamental, a4)));
  for (int move = 0; move <= kSearchMoves; ++move) {
    if (partial * ProbeFrequency(centre + kProbeReach, a4) >= kSampleRate / 2.0) {
      break;
    }
    std::array<double, kProbes> angularFrequencies{};
    for (int t = -kProbeReach; t <= kProbeReach; ++t) {
      angularFrequencies[t + kProbeReach] = 2 * std::numbers::pi * partial * ProbeFrequency(centre + t, a4);
    }
    ProbeByRotation(harmonicBlock_, angularFrequencies);
    const auto best =
        static_cast<int>(std::max_element(AmplitudesSondes.begin(), AmplitudesSondes.end()) - AmplitudesSondes.begin());
    if (best > 0 && best < kProbes - 1) {
      CentsPrecis = centre + best - kProbeReach;
      A4 = a4;
      return true;
    }
    centre += best == 0 ? -(2 * kProbeReach - 1) : 2 * kProbeReach - 1;
  }
  AmplitudesSondes = lastUsable;
  return false;
}

}  // namespace tonvelle
