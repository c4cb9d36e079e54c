/*
 * Checks the rotation and shift of a point, and the conversion between plane coordinates and a
 * grid whose two axes have their own angles, there and back.
 */
#include <cmath>
#include <numbers>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(PlaneCoordinates, RotationIsAnticlockwiseAndComesBeforeTheShift) {
  float x = 3, y = 4;
  RodaXY(10, 20, 0, x, y);
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 24);
  // The point is now (13, 24). A quarter turn makes it (-24, 13), and the shift then gives (76,
  // 213).
  RodaXY(100, 200, 90, x, y);
  EXPECT_FLOAT_EQ(x, 76);
  EXPECT_FLOAT_EQ(y, 213);
}

TEST(PlaneCoordinates, SkewedGridsMakeTheRoundTripWhereverTheirAxesPoint) {
  constexpr float thirtyDegrees = std::numbers::pi_v<float> / 6;
  float x = 0, y = 0;
  FromGridToCartesian(4, 2, thirtyDegrees, 4 * thirtyDegrees, x, y);
  // Four units along 30 degrees give (2√3, 2), two along 120 degrees give (-1, √3).
  EXPECT_FLOAT_EQ(x, 2 * std::sqrt(3.0f) - 1);
  EXPECT_FLOAT_EQ(y, 2 + std::sqrt(3.0f));

  // The axes stand 30, 90 or -120 degrees apart, never parallel, since parallel axes would have no
  // inverse.
  for (int first = -6; first <= 6; ++first)
    for (const int apart : {1, 3, -4}) {
      SCOPED_TRACE(testing::Message() << first << ' ' << apart);
      const float angle1 = first * thirtyDegrees, angle2 = (first + apart) * thirtyDegrees;
      float xGrid = 0, yGrid = 0;
      FromGridToCartesian(4, -7, angle1, angle2, x, y);
      FromCartesianToGrid(x, y, angle1, angle2, xGrid, yGrid);
      EXPECT_NEAR(xGrid, 4, 1e-5);
      EXPECT_NEAR(yGrid, -7, 1e-5);
    }
}

}  // namespace
}  // namespace korva::test
