#include "platform/Array.h"

#include <climits>
#include <numeric>

#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

template <int Rank>
std::vector<int> Elements(View<int, Rank> view) {
  std::vector<int> elements;
  view.ForEach([&](int value) { elements.push_back(value); });
  return elements;
}

TEST(Array, ViewsShareTheElementsUnderTheirOwnIndices) {
  Array<int, 3> field({-1, 1}, {5, 6}, {0, 1});
  std::iota(field.begin(), field.end(), 0);

  EXPECT_EQ(field(0, 6, 1), 10);
  EXPECT_EQ(field.Renumbered(1)(2, 2, 2), 10);
  EXPECT_EQ(field.Slice(1, 6)(0, 1), 10);
  EXPECT_EQ(Elements(field.Slice(0, 1)), (std::vector{2, 5, 8, 11}));
  EXPECT_EQ(Elements(field.Line(2, {0, 6, 99})), (std::vector{4, 10}));

  const auto corner = field.Section({{{0, 1}, {6, 6}, {0, 1}}});
  EXPECT_EQ(Elements(corner), (std::vector{4, 5, 10, 11}));
  EXPECT_FALSE(corner.IsContiguous());
  EXPECT_TRUE(field.Section({{{-1, 1}, {5, 6}, {1, 1}}}).IsContiguous());
  EXPECT_FALSE(field.Contains({{{-1, 2}, {5, 6}, {0, 1}}}));

  const auto copy = Array<int, 3>::CopyOf(corner);
  corner(1, 6, 1) = -1;
  EXPECT_EQ(field(1, 6, 1), -1);
  EXPECT_EQ(copy(1, 6, 1), 11);
}

TEST(Array, ASizeBeyondAnyMemoryIsAStop) {
  const Bounds huge{INT_MIN, INT_MAX};
  EXPECT_STOP((Array<double, 3>(huge, huge, huge)), "Out of memory.");
}

}  // namespace
}  // namespace korva::test
