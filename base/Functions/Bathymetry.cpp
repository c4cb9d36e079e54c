/*
 * Evens out steep steps between neighbouring cells by sweeping each row forth and back, then each
 * column, so that the columns start from depths the rows have already changed.
 */
#include "base/Functions/Bathymetry.h"

#include <algorithm>
#include <cmath>

namespace korva {
namespace {

constexpr float SmallestCountedDepth = 0.5f;

/// Limits the pairs of one line, from cell 2 to cell `last` and back again.
void LimitLine(View<float, 1> depths, int last, float maxSlope, View<const int, 1> mask,
               View<float, 1> slopes) {
  const auto limitPair = [&](int n) {
    if (mask(n) != 1 || mask(n + 1) != 1) return;
    float& first = depths(n);
    float& second = depths(n + 1);
    const float sum =
        std::max(first, SmallestCountedDepth) + std::max(second, SmallestCountedDepth);
    const float slope = std::abs(second - first) / sum;
    slopes(n) = slope;
    if (slope >= maxSlope) {
      // Depths 2 and 6 with a limit of 0.3 have the sum 8 and slope 0.5. Moving 0.2 * 0.5 * 8 =
      // 0.8 gives 2.8 and 5.2, whose slope is 0.3.
      const float excess = (slope - maxSlope) * 0.5f * sum;
      const float moved = first < second ? excess : -excess;
      first += moved;
      second -= moved;
    }
  };
  for (int n = 2; n < last; ++n) limitPair(n);
  // The way back overwrites the slopes noted on the way out.
  for (int n = last - 1; n >= 2; --n) limitPair(n);
}

}  // namespace

void SLPMin(View<float, 2> Depths, int LastI, int LastJ, float MaxSlope, View<const int, 2> Mask,
            View<float, 2> Slopes) {
  for (int i = 2; i < LastI; ++i)
    LimitLine(Depths.Slice(0, i), LastJ, MaxSlope, Mask.Slice(0, i), Slopes.Slice(0, i));
  for (int j = 2; j < LastJ; ++j)
    LimitLine(Depths.Slice(1, j), LastI, MaxSlope, Mask.Slice(1, j), Slopes.Slice(1, j));
}

}  // namespace korva
