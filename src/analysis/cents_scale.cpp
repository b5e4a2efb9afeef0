// The cents scale both ways, in the precision each user of it needs.
#include "analysis/cents_scale.h"

#include "analysis/pitch_analysis.h"

#include <cmath>

namespace tonvelle {

double CentsOfFrequency(double frequency, double a4) { return 1200 * std::log2(1024 * frequency / a4) + 900; }

double ProbeFrequency(std::int32_t cents, double a4) { return std::exp2((cents - 900) / 1200.0) * a4 / 1024; }

long double ReadoutFrequency(std::int64_t cents, double a4) {
  return static_cast<long double>(a4) * std::exp2((cents - 900) / 1200.0L) / 1024;
}

long double LineFrequency(double position) {
  return static_cast<long double>(position) * kSampleRate / kBlockSize;
}

}  // namespace tonvelle
