// Rows for labels set along an axis, so that none overlaps another: each label
// goes into the first row where it starts after the one before it ends.
#pragma once

#include <vector>

namespace tonvelle {

struct AxisLabel {
  double start;  // where it begins along the axis, in pixels
  double width;
};

// The row of each label, given in order along the axis, from 0; -1 for a label
// that fits in none of `rows` rows (it is then not drawn).
std::vector<int> LabelRows(const std::vector<AxisLabel>& labels, int rows, double gap);

}  // namespace tonvelle
