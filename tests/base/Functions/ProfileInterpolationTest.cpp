/*
 * Checks interpolation in profiles, from a line through two points up to polynomials of degree
 * nine. Polynomials sampled at uneven, descending levels must be reproduced, profiles with a
 * single spike reveal which points were used, and inputs outside the contract must stop. Points
 * wraps the sample vectors for the calls without copying them.
 */
#include <cmath>
#include <vector>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

/// Numbered from 0, so that nothing can count on a lower bound of 1.
template <class T>
View<const T, 1> Points(const std::vector<T>& values) {
  // The view borrows the vector's storage. A temporary such as AtLevels(2) may be passed because
  // it lives until the call that uses the view has ended; a view kept longer would dangle.
  return {values.data(), {Bounds{0, static_cast<int>(values.size()) - 1}}};
}

const std::vector<double> Levels{3, 2.5, 1.75, 1, 0.5, 0, -0.75, -1.25, -2, -2.5, -3};
constexpr int LevelCount = 11;

// For x between -3.25 and 3.25 the base stays between -0.775 and 1.175, so even the ninth power
// remains below 5 and one absolute tolerance serves all degrees.
double PolynomialOfDegree(int degree, double x) { return 2 + std::pow(0.3 * x + 0.2, degree); }

std::vector<double> AtLevels(int degree) {
  std::vector<double> values;
  for (const double level : Levels) values.push_back(PolynomialOfDegree(degree, level));
  return values;
}

TEST(ProfileInterpolation, TwoPointsGiveTheirLineAndThreeTheirParabola) {
  for (const float x : {-1.0f, 1.0f, 1.5f, 7.0f}) {
    EXPECT_FLOAT_EQ(LinearInterpolation(1, 13, 3, 33, x), 10 * x + 3);
    EXPECT_FLOAT_EQ(LinearInterpolation(3, 33, 1, 13, x), 10 * x + 3);
    // The three values come first, then their three positions: x * x - 1 is 3 at 2, 24 at 5 and 0
    // at 1. The linear function above takes position and value in pairs.
    EXPECT_NEAR(QuadraticInterpolationR4(3, 24, 0, 2, 5, 1, x), x * x - 1, 1e-4);
    EXPECT_NEAR(QuadraticInterpolationR8(3, 24, 0, 2, 5, 1, x), x * x - 1, 1e-12);
  }
}

TEST(ProfileInterpolation, LinearProfilesHoldTheirEndValuesInEitherDirection) {
  const std::vector<float> up{0, 2, 6}, upValues{1, 5, 3}, down{6, 2, 0}, downValues{3, 5, 1};
  const std::vector<double> x{6, 2, 0, 99}, y{3, 5, 1, 99};  // the last point is not counted
  const std::pair<float, float> cases[] = {{-1, 1},   {0, 1}, {0.5f, 2}, {2, 5},
                                           {5, 3.5f}, {6, 3}, {8, 3}};
  for (const auto& [at, expected] : cases) {
    SCOPED_TRACE(at);
    EXPECT_EQ(InterpolateProfile(at, 3, Points(up), Points(upValues)), expected);
    EXPECT_EQ(InterpolateProfile(at, 3, Points(down), Points(downValues)), expected);
    // The flags start out true so that the call must clear them. The positions descend, which
    // makes 6 the first and 0 the last.
    bool atFirst = true, atLast = true;
    EXPECT_EQ(InterpolateProfileR8(at, 3, Points(x), Points(y), atFirst, atLast), expected);
    EXPECT_EQ(atFirst, at >= 6);
    EXPECT_EQ(atLast, at <= 0);
  }
  // A NaN must come through even with a single point, rather than be replaced by the value at an
  // end.
  EXPECT_TRUE(std::isnan(InterpolateProfile(NAN, 1, Points(up), Points(upValues))));
}

TEST(ProfileInterpolation, PolynomialsOfTheChosenDegreeAreReproducedInsideAndOutside) {
  // Eighths are exact in binary, so the loop hits the levels themselves as well as both ends, and
  // goes a quarter beyond them.
  for (double x = -3.25; x <= 3.25; x += 0.125) {
    SCOPED_TRACE(x);
    bool atFirst = true, atLast = true;
    // With a count of 3 the profile ends at 1.75, and everything below that is extrapolated.
    for (const int count : {3, LevelCount}) {
      EXPECT_NEAR(
          QuadraticInterpolProfile(x, count, Points(Levels), Points(AtLevels(2)), atFirst, atLast),
          PolynomialOfDegree(2, x), 1e-12);
      EXPECT_EQ(atFirst, x >= 3);
      EXPECT_EQ(atLast, x <= Levels[count - 1]);
    }
    // The last argument is true for even degrees and false for odd ones.
    for (int degree = 0; degree <= 9; ++degree)
      EXPECT_NEAR(PolintProfile(x, LevelCount, Points(Levels), Points(AtLevels(degree)), degree,
                                degree % 2 == 0),
                  PolynomialOfDegree(degree, x), 2e-5)
          << degree;
  }
}

TEST(ProfileInterpolation, OnlyThePointsAroundThePositionCount) {
  const struct {
    int degree;
    double x;
    int firstLevel;
  } cases[] = {{0, 2.9, 0}, {0, 0.6, 4}, {1, 0.6, 3}, {2, 2.4, 0}, {2, 0.8, 2},  {2, 0.7, 3},
               {2, -4, 8},  {3, 0.9, 2}, {3, 0.6, 2}, {3, 2.7, 0}, {3, -2.7, 7}, {4, 0.1, 3}};
  for (const auto& c : cases)
    for (int level = 0; level < LevelCount; ++level) {
      SCOPED_TRACE(testing::Message() << c.degree << " at " << c.x << ", level " << level);
      // The result is linear in the values, so it is nonzero just when the spiked level takes
      // part. The positions avoid the levels, where the other points would have zero weight. For
      // degree 2, 0.8 lies nearer to 1 than to 0.5 and takes 1.75, 1 and 0.5; 0.7 takes 1, 0.5 and
      // 0.
      std::vector<double> spike(LevelCount);
      spike[level] = 1;
      const double y = PolintProfile(c.x, LevelCount, Points(Levels), Points(spike), c.degree,
                                     c.degree % 2 == 0);
      EXPECT_EQ(y != 0, level >= c.firstLevel && level <= c.firstLevel + c.degree);
      // For parabolas both functions must choose the same three points and agree.
      if (c.degree != 2) continue;
      bool atFirst = false, atLast = false;
      EXPECT_NEAR(
          QuadraticInterpolProfile(c.x, LevelCount, Points(Levels), Points(spike), atFirst, atLast),
          y, 1e-5);
    }
}

TEST(ProfileInterpolation, TheErrorEstimateIsWhatTheLastPointAdded) {
  // The parabola x^2 lies 0.1875 below the chord of the interval, a quarter of the way along it.
  const std::vector<double> x{4, 1, 0}, y{16, 1, 0};
  double error = 0;
  EXPECT_NEAR(PolintProfile(0.25, 3, Points(x), Points(y), 2, true, &error), 0.0625, 1e-6);
  // The estimate keeps its sign: the chord gives 0.25, and adding the point at 4 brings that down
  // to 0.0625.
  EXPECT_NEAR(error, -0.1875, 1e-6);
}

TEST(ProfileInterpolation, CallsOutsideTheContractStop) {
  const auto levels = Points(Levels);
  // The repeated 2 makes two positions coincide, which leaves Polint with a zero difference to
  // divide by. As values, these three are too few for a count of 4.
  const std::vector<double> rising{1, 2, 2};
  double y = 0, dy = 0;
  bool flag = false;
  EXPECT_STOP(Polint(Points(rising), levels, 3, 1.5, y, dy), "failure in polint");
  // Levels does hold eleven points, so it is the count itself that is refused.
  EXPECT_STOP(Polint(levels, levels, 11, 0, y, dy), "Polint - ModuleFunctions - ERR02");
  EXPECT_STOP(Polint(levels, Points(rising), 4, 0, y, dy), "Polint - ModuleFunctions - ERR01");
  EXPECT_STOP(PolintProfile(0, 9, levels, levels, 2, false),
              "PolintProfile - ModuleFunctions - ERR02");
  EXPECT_STOP(QuadraticInterpolProfile(0, 2, levels, levels, flag, flag),
              "QuadraticInterpolProfile - ModuleFunctions - ERR01");
  EXPECT_STOP(InterpolateProfileR8(0, 3, Points(rising), levels, flag, flag),
              "InterpolateProfileR8 - ModuleFunctions - ERR01");
  EXPECT_STOP(LinearInterpolation(1, 2, 1, 3, 0), "LinearInterpolation - ModuleFunctions - ERR01");
}

}  // namespace
}  // namespace korva::test
