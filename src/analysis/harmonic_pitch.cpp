// HarmonicPitch::FindFundamental, and why the harmonic mode reads a block so.
//
// The lowest spectral line of a string or a voice is often not its fundamental
// but its second or third harmonic, when the fundamental is weak; and below
// 55 Hz the line's place between bins is too rough for the 21 probes around it.
// The harmonic mode therefore takes the fundamental as the first of the
// frequencies lowest line / 1, / 2, / 3, ... at whose period the block repeats
// itself (a dip of the normalised difference function, as YIN measures it),
// which is the order in which a series missing its fundamental, or its first
// partials, is found; and it refines that fundamental with probes one cent
// apart that move on until the strongest of them is inside their range.
//
// Why this pair: the spectral lines alone cannot tell a series from its octave
// (the lines of f and of 2f are mostly the same), and the difference function
// alone, at 8000 samples per second, misses the bottom of a short period's dip
// between whole lags and finds a multiple of the period first. Each settles
// what the other cannot: the spectrum places the candidates to a tenth of a
// bin and says which of them its lines need, and the difference function, read
// at each candidate's own period, chooses among them. Above 1000 Hz, where
// periods are too short for it, the strong lines must all be harmonics of the
// candidate. A block is given a pitch only when it repeats itself that closely,
// so noise and silence never are, whatever their level; and since both
// measures are relative, a quiet note is read as well as a loud one until its
// repetition drowns in the 8-bit steps.
#include "analysis/harmonic_pitch.h"

#include "analysis/cents_scale.h"
#include "analysis/periodicity.h"
#include "analysis/probes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tonvelle {

namespace {

// A block repeats itself at a lag where d' falls below this: YIN's usual
// threshold lies at 0.1 to 0.15 for clean recordings; this one also takes the
// quiet end of a plucked note, and white or coloured noise stays above 0.5.
constexpr double kPeriodicLimit = 0.2;
// A bottom of d' at whole lags below this may hide a dip below kPeriodicLimit
// between them; noise stays above it.
constexpr double kHiddenDip = 0.6;

// A series whose odd harmonics are weak repeats itself nearly at half its
// period (at a third, when the harmonics that are not multiples of 3 are
// weak): twice or three times a candidate's period is the period where d'
// there is under kDeeperMultiple of its value at the candidate's, unless that
// is under kClearDip already.
constexpr double kDeeperMultiple = 0.3;
constexpr double kClearDip = 0.01;

// Periods of fewer samples are not judged by the difference function.
constexpr int kShortestJudgedPeriod = 8;
constexpr double kJudgedFrequency = static_cast<double>(kSampleRate) / kShortestJudgedPeriod;  // 1000 Hz

// The lines of a note are its harmonics when each lies within this many bins,
// or this share of its frequency (a vibrato widens the high ones), of a
// multiple of its fundamental; the first few lines are enough.
constexpr double kHarmonicReach = 1.5;
constexpr double kHarmonicTolerance = 0.03;
constexpr int kLinesCompared = 8;
// Only the strong lines are compared: a weak one may be a partial folded back
// from above 4000 Hz, or the noise of the bow or the breath.
constexpr double kStrongLine = 0.5;

// A candidate more than this many times the block's first period is the
// multiple of another series, not the period of the lowest line's: a line of
// rumble under a note.
constexpr double kFarthestMultiple = 3.5;

// The probes move on by 2 × kProbeReach − 1 cents, so that the edge they leave
// is inside the next range; eight moves reach about ±1.5 semitones.
constexpr int kSearchMoves = 8;

bool IsBottom(const std::array<double, kLongestPeriod + 1>& normalised, int lag) {
  return normalised[lag] <= normalised[lag - 1] && normalised[lag] < normalised[lag + 1];
}

// The lag of the first dip of d' below kPeriodicLimit from the shortest judged
// period on, to a fraction of a sample; 0 if there is none. A short period's
// dip can fall between whole lags and look shallow there, so every bottom of
// d' that may hide one is read again at the vertex of the parabola through it
// and its neighbours.
double FirstDip(const SampleBlock& echantillons, const Differences& differences) {
  const auto& normalised = differences.normalised;
  for (int lag = kShortestJudgedPeriod; lag < kLongestPeriod; ++lag) {
    if (normalised[lag] < kHiddenDip && IsBottom(normalised, lag)) {
      const double a = normalised[lag - 1];
      const double b = normalised[lag];
      const double c = normalised[lag + 1];
      const double vertex = lag + (a - c) / (2 * (a - 2 * b + c));
      if (b < kPeriodicLimit ||
          (vertex <= kLongestFractionalPeriod &&
           NormalisedDifferenceAt(echantillons, differences, vertex) < kPeriodicLimit)) {
        return vertex;
      }
    }
  }
  return 0;
}

// What the harmonic mode knows of a block's periods: d' at whole lags, its
// first dip, and d' at any lag.
struct Periods {
  const SampleBlock& echantillons;
  const Differences& differences;
  double firstDip;
  double Depth(double period) const { return NormalisedDifferenceAt(echantillons, differences, period); }
};

// Whether line `line` lies at a multiple of `fundamental`, within
// kHarmonicReach bins or kHarmonicTolerance of its frequency.
bool HasForHarmonic(const PitchResults& results, double fundamental, int line) {
  const double spacing = fundamental * kBlockSize / kSampleRate;  // in bins
  const double position = results.PosRaies[line];
  const double multiple = std::round(position / spacing);
  const double reach = std::max(kHarmonicReach, kHarmonicTolerance * position);
  return multiple >= 1 && std::abs(position - multiple * spacing) <= reach;
}

// Whether every strong one of the first lines is a harmonic of `fundamental`.
bool AreHarmonicsOf(const PitchResults& results, double fundamental, int strongestLine) {
  for (int h = 1; h <= std::min<int>(results.NbRaies, kLinesCompared); ++h) {
    if (results.Spectre[results.Raies[h]] >= kStrongLine * results.Spectre[results.Raies[strongestLine]] &&
        !HasForHarmonic(results, fundamental, h)) {
      return false;
    }
  }
  return true;
}

// Whether one of the first lines is a harmonic of `fundamental` and not of
// `frequency`, a multiple of it.
bool NeedsLowerFundamental(const PitchResults& results, double frequency, double fundamental) {
  for (int h = 1; h <= std::min<int>(results.NbRaies, kLinesCompared); ++h) {
    if (HasForHarmonic(results, fundamental, h) && !HasForHarmonic(results, frequency, h)) {
      return true;
    }
  }
  return false;
}

// Twice or three times a shorter candidate's period is the period only where
// the block repeats itself much more closely there than at the shorter one,
// which was not taken: a decaying note repeats itself a little less at each
// period, and its noise may let the longer lag pass where the shorter just
// failed.
bool DeeperThanItsDivisors(int k, double period, double depth, const Periods& periods) {
  for (const int divisor : {2, 3}) {
    if (k % divisor == 0 && period / divisor >= kShortestJudgedPeriod &&
        depth >= kDeeperMultiple * periods.Depth(period / divisor)) {
      return false;
    }
  }
  return true;
}

// Which partial of the fundamental line `line` is: the first k = 1, 2, 3, ...
// whose fundamental, the line's frequency / k, the block repeats itself at;
// 0 if none.
int PartialOf(const PitchResults& results, int line, const Periods& periods, int strongestLine) {
  const double frequency = results.PosRaies[line] * kSampleRate / kBlockSize;
  // A line above 1000 Hz is a high note's fundamental or its second harmonic:
  // a candidate must then also have the block's strong lines for its
  // harmonics, since the 8-bit steps of a quiet high note add lines that are
  // not (their harmonics fold back below 4000 Hz) and periods that are.
  const bool highNote = frequency > kJudgedFrequency;
  const int lastPartial = highNote ? 2 : kBlockSize;
  const double farthest = std::min(kLongestFractionalPeriod, periods.firstDip > 0
                                                                 ? kFarthestMultiple * periods.firstDip
                                                                 : kLongestFractionalPeriod);
  for (int k = 1; k <= lastPartial && k * kSampleRate / frequency <= farthest; ++k) {
    const double fundamental = frequency / k;
    const double period = kSampleRate / fundamental;
    // A fundamental below the line is one only where a line needs it: one of
    // its harmonics that is no harmonic of the line's own frequency.
    if (!HasForHarmonic(results, fundamental, strongestLine) ||
        (k > 1 && !NeedsLowerFundamental(results, frequency, fundamental)) ||
        (highNote && !AreHarmonicsOf(results, fundamental, strongestLine))) {
      continue;
    }
    if (period < kShortestJudgedPeriod) {
      // Too short a period for the difference function: enough that the
      // block repeats itself at all.
      if (periods.firstDip > 0) {
        return k;
      }
      continue;
    }
    const double depth = periods.Depth(period);
    if (depth >= kPeriodicLimit || !DeeperThanItsDivisors(k, period, depth, periods)) {
      continue;
    }
    int partial = k;
    double deepest = depth;
    for (const int multiple : {2, 3}) {
      if (k > 1 || depth <= kClearDip || multiple * period > kLongestFractionalPeriod) {
        break;
      }
      const double there = periods.Depth(multiple * period);
      if (there < kDeeperMultiple * depth && there < deepest) {
        deepest = there;
        partial = k * multiple;
      }
    }
    return partial;
  }
  return 0;
}

}  // namespace

void HarmonicPitch::FindFundamental(const SampleBlock& echantillons, double a4,
                                    const std::array<double, kBlockSize>& blackman, PitchResults& results) {
  results.SignalExploitable = false;
  // A block of one level, or of two next to each other, holds no sound that
  // 8 bits can tell from silence.
  const auto [quietest, loudest] = std::minmax_element(echantillons.begin(), echantillons.end());
  if (*loudest - *quietest <= 1 || results.NbRaies == 0) {
    return;
  }
  // Every line placed between bins once: the candidates read them over and
  // over, and a usable block shows them.
  for (int h = 1; h <= results.NbRaies; ++h) {
    results.PosRaies[h] = LinePosition(results.Spectre, results.Raies[h]);
  }
  Differences differences;
  NormalisedDifferences(echantillons, differences);
  const Periods periods{echantillons, differences, FirstDip(echantillons, differences)};

  // The block's strongest line is a harmonic of the fundamental, whatever else
  // the block holds at the same time: the noise of a note's end, a hum.
  int strongestLine = 1;
  for (int h = 2; h <= results.NbRaies; ++h) {
    strongestLine =
        results.Spectre[results.Raies[h]] > results.Spectre[results.Raies[strongestLine]] ? h : strongestLine;
  }
  // The series is found from its lowest line, or else, when that line is no
  // partial of it (a rumble under the note), from its strongest.
  int line = 1;
  int partial = PartialOf(results, line, periods, strongestLine);
  if (partial == 0 && strongestLine != 1) {
    line = strongestLine;
    partial = PartialOf(results, line, periods, strongestLine);
  }
  if (partial == 0) {
    return;
  }
  WeighForProbes(echantillons, blackman);
  results.SignalExploitable =
      SearchAround(results.PosRaies[line] * kSampleRate / kBlockSize / partial, partial, a4, results);
}

// The probes of the harmonic mode weigh the block under Blackman, whatever
// window the spectrum is drawn with: its side lobes fall fastest, so that the
// other partials and the mirror image of a low fundamental pull the strongest
// probe least (within 1 cent from A0 up, where Hanning is 1.5 cents off at A0
// and no window 6 cents off on a strong third harmonic); and without the
// block's mean, which a quiet input holds by a fraction of a step.
void HarmonicPitch::WeighForProbes(const SampleBlock& echantillons, const std::array<double, kBlockSize>& blackman) {
  double sum = 0;
  for (const std::uint8_t sample : echantillons) {
    sum += sample;
  }
  const double mean = sum / kBlockSize;
  for (int n = 0; n < kBlockSize; ++n) {
    weighed_[n] = (echantillons[n] - mean) * blackman[n];
  }
}

// Probes partial × the frequency of 21 cents indices around the fundamental's,
// and moves them on towards the strongest while it is at an edge. On success
// CentsPrecis, A4 and AmplitudesSondes are those of the last range; on
// failure they stay the last usable block's.
bool HarmonicPitch::SearchAround(double fundamental, int partial, double a4, PitchResults& results) const {
  const auto lastUsable = results.AmplitudesSondes;
  auto centre = static_cast<std::int32_t>(std::floor(CentsOfFrequency(fundamental, a4)));
  for (int move = 0; move <= kSearchMoves; ++move) {
    if (partial * ProbeFrequency(centre + kProbeReach, a4) >= kSampleRate / 2.0) {
      break;
    }
    std::array<double, kProbes> angularFrequencies{};
    for (int t = -kProbeReach; t <= kProbeReach; ++t) {
      angularFrequencies[t + kProbeReach] = 2 * std::numbers::pi * partial * ProbeFrequency(centre + t, a4);
    }
    Probe(weighed_, angularFrequencies, results.AmplitudesSondes);
    const auto& amplitudes = results.AmplitudesSondes;
    const auto best = static_cast<int>(std::max_element(amplitudes.begin(), amplitudes.end()) - amplitudes.begin());
    if (best > 0 && best < kProbes - 1) {
      results.CentsPrecis = centre + best - kProbeReach;
      results.A4 = a4;
      return true;
    }
    centre += best == 0 ? -(2 * kProbeReach - 1) : 2 * kProbeReach - 1;
  }
  results.AmplitudesSondes = lastUsable;
  return false;
}

}  // namespace tonvelle
