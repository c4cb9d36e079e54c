/*
 * Checks linear interpolation in time for single values, layers and volumes. The tests share three
 * instants, with the wanted one a quarter of the way between the other two, and compare each cell,
 * so that a write outside the window or the mask is found too.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

// The four hours run across the end of a year, so a difference taken from the hour fields alone
// would be wrong.
constexpr TimeInstant Earlier{2004, 12, 31, 22, 0, 0}, Later{2005, 1, 1, 2, 0, 0};
constexpr TimeInstant QuarterWay{2004, 12, 31, 23, 0, 0};

TEST(TimeInterpolation, ValueFollowsTheLineAlsoBeyondTheInstants) {
  for (const int hours : {-2, 0, 1, 4, 30}) {
    // The slope is (18 - 10) / 4 = 2 for each hour, so -2 hours gives 6 and 30 hours gives 70.
    float value = 0;
    InterpolateValueInTime(Earlier + hours * 3600, Earlier, 10, Later, 18, value);
    EXPECT_FLOAT_EQ(value, 10 + 2 * hours);
  }
}

TEST(TimeInterpolation, FieldsChangeOnlyInsideTheWindowAndTheMask) {
  // Numbering from 1 and from 9 leaves a difference of 8 in every cell, of which a quarter of the
  // way adds 2.
  const Box<3> box{{{0, 3}, {-2, 2}, {4, 6}}};
  const auto first = Array<float, 3>::Over(box), second = Array<float, 3>::Over(box);
  float next = 1;
  first.ForEach([&](float& value) { value = next++; });
  next = 9;
  second.ForEach([&](float& value) { value = next++; });
  auto mask = Array<int, 3>::Over(box);
  mask.Fill(1);
  mask(1, 0, 5) = 0;
  // A mask value other than 1 closes a cell, even when it is not 0.
  mask(2, -1, 5) = 2;

  for (const bool masked : {false, true}) {
    const auto solid = Array<float, 3>::Over(box), layer = Array<float, 3>::Over(box);
    InterpolateMatrix3DInTime(QuarterWay, {1, 2, -1, 1, 5, 6}, Earlier, first, Later, second, solid,
                              masked ? std::optional<View<const int, 3>>(mask) : std::nullopt);
    InterpolateMatrix2DInTime(
        QuarterWay, {1, 2, -1, 1}, Earlier, first.Slice(2, 5), Later, second.Slice(2, 5),
        layer.Slice(2, 5),
        masked ? std::optional<View<const int, 2>>(mask.Slice(2, 5)) : std::nullopt);
    for (int k = 4; k <= 6; ++k)
      for (int j = -2; j <= 2; ++j)
        for (int i = 0; i <= 3; ++i) {
          const bool inWindow = (i == 1 || i == 2) && std::abs(j) <= 1 && k >= 5;
          const bool set = inWindow && (!masked || mask(i, j, k) == 1);
          const float expected = set ? first(i, j, k) + 2 : 0;
          ASSERT_EQ(solid(i, j, k), expected) << i << ' ' << j << ' ' << k;
          ASSERT_EQ(layer(i, j, k), k == 5 ? expected : 0) << i << ' ' << j << ' ' << k;
        }
  }
}

TEST(TimeInterpolation, EqualInstantsStop) {
  float value = 0;
  EXPECT_STOP(InterpolateValueInTime(QuarterWay, Later, 1, Later, 2, value),
              "InterpolateValueInTime - ModuleFunctions - ERR01");
}

}  // namespace
}  // namespace korva::test
