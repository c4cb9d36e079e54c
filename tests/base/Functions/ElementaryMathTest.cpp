/*
 * Checks a root finder, a parity test and the unit normal of a plane against values known
 * beforehand.
 */
#include <climits>
#include <numbers>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

TEST(ElementaryMath, SecantFindsTheLengthOfAWaterWave) {
  // Linear wave tables: at a depth of 0.1 deep-water lengths, depth over length is 0.14098.
  for (const float guess : {20, 100, 300}) {
    float length = 0;
    // Solves length = 100 * tanh(2 pi * 10 / length), which gives about 70.9 from each of the
    // guesses.
    Secant(length, guess, 2 * std::numbers::pi_v<float>, 100, 10);
    EXPECT_NEAR(10 / length, 0.14098, 1e-5) << guess;
  }
}

TEST(ElementaryMath, SecantKeepsAGuessThatIsARootOrShowsNoSlope) {
  // The root is 2, since tanh(50) is 1 in single precision. Near 1e7 neighbouring floats are 1
  // apart, so a small step in x can vanish.
  for (const float guess : {2.00002f, 1e7f}) {
    float x = 0;
    Secant(x, guess, 10, 2, 10);
    EXPECT_EQ(x, guess);
  }
}

TEST(ElementaryMath, OddNumbersHaveEitherSign) {
  // In C++ the remainder of -3 by 2 is -1, so a comparison with 1 would miss the negative odd
  // numbers.
  for (const int n : {1, 7, -1, -3, INT_MAX}) EXPECT_TRUE(IsOdd(n)) << n;
  for (const int n : {0, 2, -2, INT_MIN}) EXPECT_FALSE(IsOdd(n)) << n;
}

TEST(ElementaryMath, ThePlaneNormalHasUnitLengthUnlessThereIsNoPlane) {
  std::array<double, 3> normal;
  // The vector (2, 3, 6) has length 7, hence the sevenths.
  NormCrossProd(normal, {4, 1, 1}, {1, 3, 1}, {1, 1, 2});  // on 2x + 3y + 6z = 17
  EXPECT_EQ(normal, (std::array{2 / 7., 3 / 7., 6 / 7.}));
  NormCrossProd(normal, {1, 2, 4}, {2, 4, 8}, {0, 3, 9});
  EXPECT_EQ(normal, (std::array{0., 0., 0.}));
}

}  // namespace
}  // namespace korva::test
