/*
 * Checks the interpolation from cell centres to the faces, edges and corners of the middle cell.
 * The fixture samples a known function at 27 cell centres, in single and in double precision, and
 * the tests compare the result with the function itself. Two tests then change what the fixture
 * built: one the widths, the other single values that are marked as missing.
 */
#include <array>
#include <utility>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

/// A trilinear field on an uneven grid of 3 x 3 x 3 cells around cell (0, 0, 0).
class CellInterpolation : public ::testing::Test {
 protected:
  // Four face positions for each axis. Cell c lies between entries c + 1 and c + 2: cell 0 of the
  // first axis runs from 1 to 3, with size 2 and centre 2.
  static constexpr float Faces[3][4] = {{0, 1, 3, 7}, {-4, 1, 2, 5}, {0, 3, 5, 6}};
  static constexpr Bounds Cells{-1, 1};

  static float Size(int axis, int cell) { return Faces[axis][cell + 2] - Faces[axis][cell + 1]; }
  static double Centre(int axis, int cell) { return Faces[axis][cell + 1] + Size(axis, cell) / 2; }
  // Linear in each coordinate while the others are fixed, so linear interpolation along each axis
  // has no error of its own, however uneven the cells are.
  static double Exact(double x, double y, double z) { return (1 + x) * (7 - y) * (2 + 3 * z) + x; }

  /// The field at the centre of the middle cell, or on its faces in the given directions.
  static double ExactToward(int di, int dj, int dk) {
    const auto place = [](int axis, int d) { return Centre(axis, 0) + d * Size(axis, 0) / 2; };
    return Exact(place(0, di), place(1, dj), place(2, dk));
  }

  CellInterpolation() {
    for (int k = -1; k <= 1; ++k)
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          widthI(i, j) = Size(0, i);
          widthJ(i, j) = Size(1, j);
          thickness(i, j, k) = Size(2, k);
          precise(i, j, k) = Exact(Centre(0, i), Centre(1, j), Centre(2, k));
          single(i, j, k) = static_cast<float>(precise(i, j, k));
        }
  }

  float SingleToward(int di, int dj, int dk) const {
    // The widths along j go before those along i. Both have the same type, so the compiler would
    // not notice a swap.
    return Interpolate3D_R4(single, widthJ, widthI, thickness, 0, 0, 0, di, dj, dk);
  }

  Array<float, 2> widthI{Cells, Cells}, widthJ{Cells, Cells};
  Array<float, 3> thickness{Cells, Cells, Cells}, single{Cells, Cells, Cells};
  Array<double, 3> precise{Cells, Cells, Cells};
};

TEST_F(CellInterpolation, TrilinearFieldsAreReproducedOnEveryFaceEdgeAndCorner) {
  for (int dk = -1; dk <= 1; ++dk)
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        SCOPED_TRACE(testing::Message() << di << ' ' << dj << ' ' << dk);
        const double expected = ExactToward(di, dj, dk);
        EXPECT_FLOAT_EQ(SingleToward(di, dj, dk), expected);
        EXPECT_DOUBLE_EQ(Interpolate3D_R8(precise, widthJ, widthI, thickness, 0, 0, 0, di, dj, dk),
                         expected);
      }
}

TEST_F(CellInterpolation, AnEdgeIsPlacedByTheWidthsOfBothRows) {
  // Both rows along i now add up to 11 and both columns along j to 9, so the edge lies halfway and
  // the four cells weigh a quarter each. The widths of one row alone, such as 2 and 4, would give
  // other weights.
  widthI(0, 1) = 9;  // 2 + 9 against 4 + 7
  widthI(1, 1) = 7;
  widthJ(1, 0) = 8;  // 1 + 8 against 3 + 6
  widthJ(1, 1) = 6;
  EXPECT_FLOAT_EQ(SingleToward(1, 1, 0),
                  (single(0, 0, 0) + single(1, 0, 0) + single(0, 1, 0) + single(1, 1, 0)) / 4);
}

TEST_F(CellInterpolation, AMissingNeighbourSwitchesOffTheAxesThatNeedIt) {
  const struct {
    std::array<int, 3> missing;
    // A gap in any of these places switches off the vertical. A gap in the cell's own layer also
    // switches off each horizontal direction that leads to it, so the diagonal neighbour (1, 1, 0)
    // costs both.
    int di, dj;  // the directions that are left; the vertical one never is
  } cases[] = {{{1, 0, 0}, 0, 1}, {{0, 1, 0}, 1, 0}, {{1, 1, 0}, 0, 0}, {{0, 0, 1}, 1, 1},
               {{1, 0, 1}, 1, 1}, {{0, 1, 1}, 1, 1}, {{1, 1, 1}, 1, 1}};
  for (const auto& c : cases)
    for (const float mark : {NullReal, 1e14f}) {
      // The neighbour is overwritten with each kind of mark in turn and put back below, since the
      // cases share one field.
      const auto [i, j, k] = c.missing;
      const float kept = std::exchange(single(i, j, k), mark);
      EXPECT_FLOAT_EQ(SingleToward(1, 1, 1), ExactToward(c.di, c.dj, 0)) << i << j << k;
      single(i, j, k) = kept;
    }
}

}  // namespace
}  // namespace korva::test
