/*
 * Puts each label, in the order given, into the lowest row whose last label ends at least `gap`
 * before it starts, keeping for each row only where its last label ends.
 */
#include "tools/label_rows.h"

#include <limits>

namespace tonvelle {

std::vector<int> LabelRows(const std::vector<AxisLabel>& labels, int rows, double gap) {
  std::vector<double> ends(rows, -std::numeric_limits<double>::infinity());  // where each row's last label ends
  std::vector<int> placed;
  placed.reserve(labels.size());
  for (const AxisLabel& label : labels) {
    int row = 0;
    // An empty row ends at minus infinity, so any label fits it; with gap 6, a label starting at
    // 100 skips a row ending at 95, since 100 < 101.
    while (row < rows && label.start < ends[row] + gap) {
      ++row;
    }
    if (row == rows) {
      placed.push_back(-1);
      continue;
    }
    ends[row] = label.start + label.width;
    placed.push_back(row);
  }
  return placed;
}

}  // namespace tonvelle
