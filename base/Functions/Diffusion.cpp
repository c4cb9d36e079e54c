/*
 * Adds a diffusive exchange between neighbouring cells to a tridiagonal system, in which row n
 * couples cell n to n-1 through D, to itself through E and to n+1 through F, with Ti on the right.
 * The 3-D function has its lines handed out one by one and passes them to the 1-D one, which walks
 * their faces. Contributions are added, so the arrays must hold their starting values before the
 * call.
 */
#include "base/Functions/Diffusion.h"

#include "base/Functions/TransportLines.h"

namespace korva {

void ComputeDiffusion1D(int FirstFace, int LastFace, float DT, View<const float, 1> Distances,
                        View<const float, 1> Values, View<const double, 1> Coefficients,
                        View<const double, 1> Volumes, View<const int, 1> Map, View<float, 1> Ti,
                        View<double, 1> E, View<float, 1> D, View<float, 1> F, float Theta) {
  transport::NumberFrom(1, Distances, Values, Coefficients, Volumes, Map, Ti, E, D, F);
  transport::ForEachFace(FirstFace, LastFace, Map, [&](int n) {
    // One amount serves both cells. With 2 exchanged, volumes 4 and 8, a rise of 10 and `Theta` 0,
    // cell n-1 gains 5 and cell n loses 2.5, which times the volumes is 20 on either side.
    const double exchanged = DT * Coefficients(n) / Distances(n);
    const double shareBefore = exchanged / Volumes(n - 1);
    const double shareAfter = exchanged / Volumes(n);

    E(n - 1) += Theta * shareBefore;
    F(n - 1) -= Theta * shareBefore;
    E(n) += Theta * shareAfter;
    D(n) -= Theta * shareAfter;

    const float rise = Values(n) - Values(n - 1);
    Ti(n) -= (1 - Theta) * shareAfter * rise;
    Ti(n - 1) += (1 - Theta) * shareBefore * rise;
  });
}

void ComputeDiffusion3D(int ILB, int IUB, int JLB, int JUB, int KLB, int KUB,
                        View<const float, 2> DistancesJ, View<const float, 2> DistancesI,
                        View<const float, 3> DistancesK, View<const int, 3> MapJ,
                        View<const int, 3> MapI, View<const int, 3> MapK,
                        View<const double, 3> CoefficientsJ, View<const double, 3> CoefficientsI,
                        View<const double, 3> CoefficientsK, float DT, View<const float, 3> Values,
                        View<const double, 3> Volumes, View<float, 3> Ti, View<double, 3> E,
                        View<float, 3> D, View<float, 3> F, float ThetaJ, float ThetaI,
                        float ThetaK, bool AlongJ, bool AlongI, bool AlongK) {
  transport::ForEachLine(
      {{ILB, IUB, JLB, JUB, KLB, KUB}, DT, Values, Volumes, Ti, E, D, F},
      {AlongJ, DistancesJ, MapJ, CoefficientsJ, ThetaJ},
      {AlongI, DistancesI, MapI, CoefficientsI, ThetaI},
      {AlongK, DistancesK, MapK, CoefficientsK, ThetaK},
      [](int, float theta, auto... line) { ComputeDiffusion1D(line..., theta); });
}

}  // namespace korva
