/*
 * Converts points by a rotation with a shift, and between Cartesian and skewed grid axes; the two
 * grid functions are inverses of each other.
 */
#include "base/Functions/PlaneCoordinates.h"

#include <cmath>
#include <numbers>

namespace korva {

void RodaXY(float Xorig, float Yorig, float Angle, float& X, float& Y) {
  const float radians = Angle * std::numbers::pi_v<float> / 180;
  const float cosine = std::cos(radians), sine = std::sin(radians);
  // Copies are needed because `X` is overwritten before `Y` is computed from both old values.
  const float x = X, y = Y;
  X = Xorig + x * cosine - y * sine;
  Y = Yorig + x * sine + y * cosine;
}

void FromCartesianToGrid(float X, float Y, float Angle1, float Angle2, float& Xgrid, float& Ygrid) {
  // Cramer's rule, because elimination would divide by a cosine that is zero for an axis along Y.
  const float cos1 = std::cos(Angle1), sin1 = std::sin(Angle1);
  const float cos2 = std::cos(Angle2), sin2 = std::sin(Angle2);
  // Equals sin(Angle2 - Angle1): 1 for axes at 0 and pi/2, and near 0 for almost parallel ones,
  // which magnifies rounding errors.
  const float determinant = cos1 * sin2 - sin1 * cos2;
  Xgrid = (X * sin2 - Y * cos2) / determinant;
  Ygrid = (Y * cos1 - X * sin1) / determinant;
}

void FromGridToCartesian(float Xgrid, float Ygrid, float Angle1, float Angle2, float& X, float& Y) {
  X = Xgrid * std::cos(Angle1) + Ygrid * std::cos(Angle2);
  Y = Xgrid * std::sin(Angle1) + Ygrid * std::sin(Angle2);
}

}  // namespace korva
