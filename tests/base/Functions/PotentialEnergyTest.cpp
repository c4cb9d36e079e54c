/*
 * Checks the steps that lead from fields of cells to potential energy: counting the computed
 * cells, summing areas by layer, sorting by density, finding centre heights, and the final sum.
 * The fixture's small map, densities and volumes feed functions that write one entry per computed
 * cell into flat lists.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using Floats = std::vector<float>;

Floats Entries(const Array<float, 1>& list) { return {list.begin(), list.end()}; }

/// Five computed cells in the first and third of three layers; a fourth layer is outside the
/// window.
class CellLists : public ::testing::Test {
 protected:
  CellLists() {
    // In column order.
    const struct {
      int i, j, k;
      float density, volume;
    } cells[] = {
        {0, 5, 1, 1, 2}, {0, 5, 3, 3, 6}, {0, 6, 1, 2, 4}, {1, 5, 1, 3, 12}, {1, 6, 3, 4, 8}};
    for (const auto& c : cells) {
      map_(c.i, c.j, c.k) = 1;
      densities_(c.i, c.j, c.k) = c.density;
      volumes_(c.i, c.j, c.k) = c.volume;
    }
    // Neither of these may be counted: the first is not marked 1, the second lies beyond the
    // window's last layer.
    map_(0, 5, 2) = 2;
    map_(0, 5, 4) = 1;
    // The lists have one entry more than there are computed cells, so a write past the fifth would
    // replace the last -1.
    list_.Fill(-1);
    other_.Fill(-1);
  }

  const IndexWindow window_{0, 1, 5, 6, 1, 3};
  Array<int, 3> map_{{0, 1}, {5, 6}, {1, 4}};
  Array<float, 3> densities_ = Array<float, 3>::Over(map_.Shape());
  Array<float, 3> volumes_ = Array<float, 3>::Over(map_.Shape());
  Array<float, 1> list_{Bounds{1, 6}}, other_{Bounds{1, 6}};
};

TEST_F(CellLists, EveryComputedCellGetsTheSumOfItsLayer) {
  EXPECT_EQ(GetNumberWaterPoints3D(map_, window_), 5);
  CalculateStageAreas(volumes_, densities_, list_, window_, map_);
  // Volume over density is summed: 2/1 + 4/2 + 12/3 = 8 in the first layer and 6/3 + 8/4 = 4 in
  // the third. The entries go layer by layer here, not column by column.
  EXPECT_EQ(Entries(list_), (Floats{8, 8, 8, 4, 4, -1}));
}

TEST_F(CellLists, SortingDescendsAndKeepsEqualValuesInColumnOrder) {
  SortNumerically_3D(list_, other_, densities_, volumes_, window_, map_);
  EXPECT_EQ(Entries(list_), (Floats{4, 3, 3, 2, 1, -1}));
  EXPECT_EQ(Entries(other_), (Floats{8, 6, 12, 4, 2, -1}));
}

TEST_F(CellLists, HeightsAreCopiedOrStacked) {
  DetermineCentreHeight_3D(other_, densities_, window_, map_, HeightsFromField, {}, {});
  EXPECT_EQ(Entries(other_), (Floats{1, 3, 2, 3, 4, -1}));
  // A method that is neither of the two named ones leaves the list untouched.
  DetermineCentreHeight_3D(list_, densities_, window_, map_, 3, volumes_, other_);
  EXPECT_EQ(Entries(list_), Floats(6, -1));
  // The heights left in other_ by the first call now serve as areas, so that call must come first.
  // Thickness is volume over area, such as 12 / 3 = 4, and each centre lies half a thickness above
  // the cells stacked before it: 6 + 4 / 2 = 8.
  DetermineCentreHeight_3D(list_, {}, window_, map_, HeightsFromStack, volumes_, other_);
  EXPECT_EQ(Entries(list_), (Floats{1, 3, 5, 8, 11, -1}));  // thicknesses 2, 2, 2, 4, 2
}

TEST(PotentialEnergy, SmallTermsSurviveBesideLargeOnes) {
  const float a[] = {4096, 1, 7}, b[] = {4096, 3, 7}, c[] = {4, 0.5, 7};
  const Box<1> box{Bounds{1, 3}};
  // The products are 67108864 and 1.5. Floats of that size are 8 apart, so a sum kept in float
  // would lose the 1.5. The third elements lie beyond the count of 2. The first factor is 9.81 as
  // a float holds it.
  EXPECT_EQ(CalcPotentialEnergy(2, {a, box}, {b, box}, {c, box}),
            9.81000041961669921875 * 67108865.5);
  EXPECT_EQ(CalcPotentialEnergy(0, {}, {}, {}), 0);
}

}  // namespace
}  // namespace korva::test
