#include "base/Functions/ProfileInterpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "base/ModuleGlobalData.h"
#include "platform/Stop.h"

namespace korva {
namespace {

constexpr int MostPolintPoints = 10;

/// Points numbered from 1 to `count`.
template <class Real>
struct Profile {
  View<const Real, 1> x, y;
  int count;

  /// The value at `at` on the straight line through the points `i` and `i + 1`.
  Real Between(int i, Real at) const {
    const Real weight = (x(i) - at) / (x(i) - x(i + 1));
    return (1 - weight) * y(i) + weight * y(i + 1);
  }
};

template <class Real>
Profile<Real> CheckedProfile(int count, View<const Real, 1> x, View<const Real, 1> y, int degree,
                             std::string_view stopText) {
  if (count <= degree || count > x.Extent(0) || count > y.Extent(0)) Stop(stopText);
  return {x.Renumbered(1), y.Renumbered(1), count};
}

Profile<double> DecreasingProfile(int count, View<const double, 1> x, View<const double, 1> y,
                                  int degree, std::string_view stopText) {
  const Profile<double> profile = CheckedProfile(count, x, y, degree, stopText);
  if (profile.x(1) < profile.x(count)) Stop(stopText);
  return profile;
}

/// The first of the `degree + 1` points of a decreasing profile that lie around `at`. They are
/// centred on the nearest point for an even degree, and on the interval of `at` for an odd one.
int FirstPointAround(const Profile<double>& profile, double at, int degree) {
  const auto x = profile.x;
  const int margin = (degree + 1) / 2;
  const int lastCentre = profile.count - margin;
  if (at < x(lastCentre)) return profile.count - degree;
  if (at > x(margin + 1)) return 1;

  const auto lowerLimit = [&](int i) { return degree % 2 == 0 ? (x(i) + x(i + 1)) / 2 : x(i + 1); };
  int centre = std::min(margin + 1, lastCentre);
  while (centre < lastCentre && at <= lowerLimit(centre)) ++centre;
  return centre - degree / 2;
}

template <class Real>
Real Parabola(Real y1, Real y2, Real y3, Real x1, Real x2, Real x3, Real x) {
  const Real d2 = x2 - x1, d3 = x3 - x1, dx = x - x1;
  const Real linear = ((y1 - y2) * (d3 * d3) / (d2 * d2) + (y3 - y1)) / (d3 - d3 * d3 / d2);
  const Real quadratic = (y2 - y1 - linear * d2) / (d2 * d2);
  return y1 + (linear * dx + quadratic * dx * dx);
}

}  // namespace

float LinearInterpolation(float x1, float y1, float x2, float y2, float x) {
  if (x1 == x2) Stop("LinearInterpolation - ModuleFunctions - ERR01");
  return (y1 * (x2 - x) + y2 * (x - x1)) / (x2 - x1);
}

float QuadraticInterpolationR4(float y1, float y2, float y3, float x1, float x2, float x3,
                               float x) {
  return Parabola(y1, y2, y3, x1, x2, x3, x);
}

double QuadraticInterpolationR8(double y1, double y2, double y3, double x1, double x2, double x3,
                                double x) {
  return Parabola(y1, y2, y3, x1, x2, x3, x);
}

float InterpolateProfile(float x, int N, View<const float, 1> X, View<const float, 1> Y) {
  const auto profile = CheckedProfile(N, X, Y, 0, "InterpolateProfile - ModuleFunctions - ERR01");
  const bool decreasing = profile.x(1) > profile.x(N);
  if (decreasing ? x >= profile.x(1) : x <= profile.x(1)) return profile.y(1);
  if (decreasing ? x <= profile.x(N) : x >= profile.x(N)) return profile.y(N);
  for (int i = 1; i < N; ++i)
    if (decreasing ? x > profile.x(i + 1) : x <= profile.x(i + 1)) return profile.Between(i, x);
  return std::numeric_limits<float>::quiet_NaN();  // only a NaN is in no interval
}

double InterpolateProfileR8(double x, int N, View<const double, 1> X, View<const double, 1> Y,
                            bool& AtFirst, bool& AtLast) {
  const auto profile =
      DecreasingProfile(N, X, Y, 0, "InterpolateProfileR8 - ModuleFunctions - ERR01");
  AtFirst = x >= profile.x(1);
  AtLast = !AtFirst && x <= profile.x(N);
  if (AtFirst) return profile.y(1);
  if (AtLast) return profile.y(N);
  for (int i = N - 1; i >= 1; --i)
    if (x <= profile.x(i)) return profile.Between(i, x);
  return std::numeric_limits<double>::quiet_NaN();  // only a NaN is in no interval
}

double QuadraticInterpolProfile(double x, int N, View<const double, 1> X, View<const double, 1> Y,
                                bool& AtFirst, bool& AtLast) {
  const auto profile =
      DecreasingProfile(N, X, Y, 2, "QuadraticInterpolProfile - ModuleFunctions - ERR01");
  AtFirst = x >= profile.x(1);
  AtLast = x <= profile.x(N);
  const int i = FirstPointAround(profile, x, 2);
  return Parabola(profile.y(i + 2), profile.y(i + 1), profile.y(i), profile.x(i + 2),
                  profile.x(i + 1), profile.x(i), x);
}

double PolintProfile(double x, int N, View<const double, 1> X, View<const double, 1> Y, int Degree,
                     bool EvenDegree, double* Error) {
  if (Degree < 0 || EvenDegree != (Degree % 2 == 0))
    Stop("PolintProfile - ModuleFunctions - ERR02");
  const auto profile =
      DecreasingProfile(N, X, Y, Degree, "PolintProfile - ModuleFunctions - ERR01");
  const int first = FirstPointAround(profile, x, Degree);
  const Box<1> points{{{first, first + Degree}}};
  double y = 0, dy = 0;
  Polint(profile.x.Section(points), profile.y.Section(points), Degree + 1, x, y, dy);
  SetIfGiven(Error, dy);
  return y;
}

void Polint(View<const double, 1> XA, View<const double, 1> YA, int N, double x, double& y,
            double& dy) {
  if (N > MostPolintPoints) Stop("Polint - ModuleFunctions - ERR02");
  const auto points = CheckedProfile(N, XA, YA, 0, "Polint - ModuleFunctions - ERR01");

  // The polynomial through the points i to i + m exceeds the one that lacks the last of them by
  // addLast[i], and the one that lacks the first by addFirst[i].
  std::array<float, MostPolintPoints + 1> offset{}, addLast{}, addFirst{};
  int first = 1;  // of the points taken so far, which start with the nearest
  for (int i = 1; i <= N; ++i) {
    offset[i] = static_cast<float>(points.x(i) - x);
    addLast[i] = addFirst[i] = static_cast<float>(points.y(i));
    if (std::abs(offset[i]) < std::abs(offset[first])) first = i;
  }

  y = points.y(first);
  dy = 0;
  for (int m = 1; m < N; ++m) {
    for (int i = 1; i <= N - m; ++i) {
      const float span = offset[i] - offset[i + m];
      if (span == 0) Stop("failure in polint");
      const float slope = (addLast[i + 1] - addFirst[i]) / span;
      addFirst[i] = offset[i + m] * slope;
      addLast[i] = offset[i] * slope;
    }
    // The next point comes from the side that has more left.
    dy = 2 * (first - 1) < N - m ? addLast[first] : addFirst[--first];
    y += dy;
  }
}

}  // namespace korva
