// What the engine hands on for each block: the samples and their analysis,
// together, never changed once handed on.
#pragma once

#include "analysis/pitch_analysis.h"

namespace tonvelle {

struct AnalysedBlock {
  SampleBlock Echantillons{};
  PitchResults results;
  // Sound that a source captured, not the silent block that stands in for it
  // when none came in time.
  bool captured = false;
};

}  // namespace tonvelle
