// Tridiagonal systems. Row n reads D(n) x(n-1) + E(n) x(n) + F(n) x(n+1) = Ti(n); `D` in the first
// row and `F` in the last have no effect. The caller supplies all work space.
#pragma once

#include "platform/Array.h"

namespace korva {

// The Thomas family solves one system along each grid line of a field.
//
// A line holds the points 1 to `LineMax` + 1, one more than its bounds suggest, and `WorkG` and
// `WorkW` must cover the same range. A `LineMin` other than 1 or a negative `LineMax` stops the
// run. Pivots are not checked: none is zero in a diagonally dominant system.

/// (`di`, `dj`) is (1, 0) for lines along i and (0, 1) for lines along j; any other pair stops the
/// run. `OuterMin` to `OuterMax` is the range of the other index.
void THOMAS_2D(int OuterMin, int OuterMax, int LineMin, int LineMax, int di, int dj,
               View<const float, 2> D, View<const double, 2> E, View<const float, 2> F,
               View<const float, 2> Ti, View<float, 2> Solution, View<double, 1> WorkG,
               View<double, 1> WorkW);

/// The same in each of the layers `KMin` to `KMax`; `I0_J1` is along j and `I1_J0` along i.
void THOMAS_3D_NoOpenMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                        int di, int dj, View<const float, 3> D, View<const double, 3> E,
                        View<const float, 3> F, View<const float, 3> Ti, View<float, 3> Solution,
                        View<double, 1> WorkG, View<double, 1> WorkW);
void THOMAS_3D_I0_J1(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                     View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                     View<const float, 3> Ti, View<float, 3> Solution, View<double, 1> WorkG,
                     View<double, 1> WorkW);
void THOMAS_3D_I1_J0(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                     View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                     View<const float, 3> Ti, View<float, 3> Solution, View<double, 1> WorkG,
                     View<double, 1> WorkW);

/// Lines along k, with `KMin` and `KMax` in the place of `LineMin` and `LineMax`.
void THOMASZ_NoOpenMP(int IMin, int IMax, int JMin, int JMax, int KMin, int KMax,
                      View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                      View<const float, 3> Ti, View<float, 3> Solution, View<double, 1> WorkG,
                      View<double, 1> WorkW);

/// Twins of the four above whose work arrays have a second index, k (j for `THOMASZ_OpenMP`), so
/// that the outer loop could be shared among workers. They run in one thread.
void THOMAS_3D_OpenMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                      int di, int dj, View<const float, 3> D, View<const double, 3> E,
                      View<const float, 3> F, View<const float, 3> Ti, View<float, 3> Solution,
                      View<double, 2> WorkG, View<double, 2> WorkW);
void THOMAS_3D_I0_J1_OMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                         View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                         View<const float, 3> Ti, View<float, 3> Solution, View<double, 2> WorkG,
                         View<double, 2> WorkW);
void THOMAS_3D_I1_J0_OMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                         View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                         View<const float, 3> Ti, View<float, 3> Solution, View<double, 2> WorkG,
                         View<double, 2> WorkW);
void THOMASZ_OpenMP(int IMin, int IMax, int JMin, int JMax, int KMin, int KMax,
                    View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                    View<const float, 3> Ti, View<float, 3> Solution, View<double, 2> WorkG,
                    View<double, 2> WorkW);

/// Solves the rows `First` to `Last`, which every vector must cover; row `First` is solved even
/// when `Last` is below it. A pivot of exactly zero stops the run.
void Tridag(View<const float, 1> D, View<const double, 1> E, View<const float, 1> F,
            View<const float, 1> Ti, View<float, 1> Solution, View<double, 1> Work, int First,
            int Last);

/// The same for a periodic line (Sherman-Morrison): `Alpha` is the coefficient of x(First) in row
/// `Last`, and `Beta` that of x(Last) in row `First`. Fewer than two rows stop the run.
void Tridag_Cyclic(View<const float, 1> D, View<const double, 1> E, View<const float, 1> F,
                   float Alpha, float Beta, View<const float, 1> Ti, View<float, 1> Solution,
                   View<double, 1> Work, View<double, 1> DiagWork, View<float, 1> UWork,
                   View<float, 1> ZWork, int First, int Last);

}  // namespace korva
