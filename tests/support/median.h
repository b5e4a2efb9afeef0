// The median of measured figures, for the measurements of bench/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tonvelle::test {

// The middle value, or the mean of the two middle values of an even count.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace tonvelle::test
