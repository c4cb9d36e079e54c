// Rotated and skewed coordinates in a plane. Angles run anticlockwise from the X axis.
#pragma once

namespace korva {

/// Turns the point (X, Y) about the origin by `Angle` degrees, then moves it by (Xorig, Yorig).
void RodaXY(float Xorig, float Yorig, float Angle, float& X, float& Y);

/// Between Cartesian coordinates and those of a grid whose axes point in the directions `Angle1`
/// and `Angle2`, in radians. The axes need not be at right angles, but must not be parallel.
void FromCartesianToGrid(float X, float Y, float Angle1, float Angle2, float& Xgrid, float& Ygrid);
void FromGridToCartesian(float Xgrid, float Ygrid, float Angle1, float Angle2, float& X, float& Y);

}  // namespace korva
