/*
 * Checks how SLPMin limits the slope between neighbouring cells, taken as the difference of their
 * depths over their sum. Depth moves from the deeper cell to the shallower until the slope is
 * 0.25, so the sum is kept: 1 and 3 have a slope of 0.5 and become 1.5 and 2.5.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(Bathymetry, ALineIsLimitedForwardsAndBackwardsInEitherDirection) {
  using Cells = std::array<float, 4>;
  const struct {
    Cells depths;
    std::array<int, 4> mask;
    Cells limited, slopes;
  } cases[] = {
      {{50, 1, 3, 50}, {1, 1, 1, 2}, {50, 1.5, 2.5, 50}, {-1, 0.25, -1, -1}},
      {{50, 50, 1, 3}, {1, 0, 1, 1}, {50, 50, 1.5, 2.5}, {-1, -1, 0.25, -1}},
      // Only the way back sees that mending the second pair has steepened the first.
      {{50, 2, 2, 14}, {1, 1, 1, 1}, {50, 3, 5, 10}, {-1, 0.5, 0.25, -1}},
      // The depth 0 counts as 0.5: first 0.5 moves, then 0.125.
      {{50, 1.5, 0, 50}, {1, 1, 1, 0}, {50, 0.9375, 0.5625, 50}, {-1, 1 / 3.f, -1, -1}},
  };
  for (const int axis : {0, 1})
    for (const auto& c : cases) {
      // Four cells along the tested axis and three across leave the middle line as the one that is
      // not on the border.
      const int lastI = axis == 0 ? 4 : 3, lastJ = axis == 0 ? 3 : 4;
      Array<float, 2> depths({1, lastI}, {1, lastJ}), slopes({1, lastI}, {1, lastJ});
      Array<int, 2> mask({1, lastI}, {1, lastJ});
      // A slope that is still -1 afterwards belongs to a pair that was passed over.
      slopes.Fill(-1);
      const auto middle = [&](const auto& field) { return field.Line(axis, {2, 2}); };
      for (int n = 1; n <= 4; ++n) {
        middle(depths)(n) = c.depths[n - 1];
        middle(mask)(n) = c.mask[n - 1];
      }
      SLPMin(depths, lastI, lastJ, 0.25, mask, slopes);
      for (int n = 1; n <= 4; ++n) {
        EXPECT_FLOAT_EQ(middle(depths)(n), c.limited[n - 1]) << axis << ", " << n;
        EXPECT_FLOAT_EQ(middle(slopes)(n), c.slopes[n - 1]) << axis << ", " << n;
      }
    }
}

TEST(Bathymetry, LinesAlongJComeFirst) {
  Array<float, 2> depths({1, 3}, {1, 3}), slopes({1, 3}, {1, 3});
  Array<int, 2> mask({1, 3}, {1, 3});
  mask.Fill(1);
  depths.Fill(2);
  depths(2, 3) = 14;
  SLPMin(depths, 3, 3, 0.25, mask, slopes);
  // Along j, 2 and 14 become 6 and 10; then along i, 6 and 2 become 5 and 3. The other order would
  // leave the 6 and the 2 as they are.
  EXPECT_TRUE(std::ranges::equal(depths, std::array{2, 2, 2, 2, 5, 3, 2, 10, 2}));
}

}  // namespace
}  // namespace korva::test
