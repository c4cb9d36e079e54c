// Interpolation along one axis: through two or three points, and in a profile.
//
// A profile is the first `N` elements of the abscissae `X` and the values `Y`, whatever their lower
// bounds. The run stops when the arrays are shorter than that, when `N` is too small for the degree
// of the interpolation, or when abscissae that must decrease end above their start.
#pragma once

#include "platform/Array.h"

namespace korva {

/// The straight line through two points, also beyond them. Stops the run when `x1` equals `x2`.
float LinearInterpolation(float x1, float y1, float x2, float y2, float x);

/// The parabola through three points; equal abscissae give NaN, here and in a profile. Mind that
/// the values come first.
float QuadraticInterpolationR4(float y1, float y2, float y3, float x1, float x2, float x3, float x);
double QuadraticInterpolationR8(double y1, double y2, double y3, double x1, double x2, double x3,
                                double x);

/// Linear inside the profile, and the value of the nearer end outside it. `X` may increase or
/// decrease.
float InterpolateProfile(float x, int N, View<const float, 1> X, View<const float, 1> Y);

/// The same for a decreasing `X`. `AtFirst` or `AtLast` tells that `x` is at or beyond that end.
double InterpolateProfileR8(double x, int N, View<const double, 1> X, View<const double, 1> Y,
                            bool& AtFirst, bool& AtLast);

/// The parabola through the point nearest to `x` and its two neighbours, or through the three
/// points at an end, which is also followed outside the profile. `X` decreases; the flags are those
/// of `InterpolateProfileR8`.
double QuadraticInterpolProfile(double x, int N, View<const double, 1> X, View<const double, 1> Y,
                                bool& AtFirst, bool& AtLast);

/// `Polint` through the `Degree` + 1 points around `x`, or through those at an end, which is also
/// followed outside the profile. `X` decreases. `Degree` is 0 to 9, and the run stops unless
/// `EvenDegree` tells its parity.
double PolintProfile(double x, int N, View<const double, 1> X, View<const double, 1> Y, int Degree,
                     bool EvenDegree, double* Error = nullptr);

/// The polynomial through 1 to 10 points in any order, by Neville's algorithm. `dy` estimates the
/// error of `y`: it is what the last point taken added, and 0 for a single point. Both are good to
/// single precision only. Stops the run on more points, or on two that have the same offset from
/// `x` in single precision.
void Polint(View<const double, 1> XA, View<const double, 1> YA, int N, double x, double& y,
            double& dy);

}  // namespace korva
