// Interpolation of a 3-D field from the centres of its cells to their faces, edges and corners.
#pragma once

#include "platform/Array.h"

namespace korva {

/// The field where cell (i, j, k) meets its neighbours in the directions `di`, `dj` and `dk`, each
/// of them -1, 0 or 1. `WidthJ` and `WidthI` are the sizes of the cells along j and i.
///
/// A value larger in magnitude than a hundredth of `NullReal` is missing, and nothing is
/// interpolated along an axis that would need one. The cell itself must not be missing.
float Interpolate3D_R4(View<const float, 3> Field, View<const float, 2> WidthJ,
                       View<const float, 2> WidthI, View<const float, 3> Thickness, int i, int j,
                       int k, int di, int dj, int dk);
double Interpolate3D_R8(View<const double, 3> Field, View<const float, 2> WidthJ,
                        View<const float, 2> WidthI, View<const float, 3> Thickness, int i, int j,
                        int k, int di, int dj, int dk);

}  // namespace korva
