// One time step of finite-volume diffusion along grid lines. Lines, faces, maps, windows, `Theta`
// and the system that the step is added to are as in Advection.h.
#pragma once

#include "platform/Array.h"

namespace korva {

/// Adds the faces `FirstFace` to `LastFace` to the system. At each face, `Distances` holds the
/// (positive) distance between its two cells' centres and `Coefficients` the diffusivity times its
/// area.
void ComputeDiffusion1D(int FirstFace, int LastFace, float DT, View<const float, 1> Distances,
                        View<const float, 1> Values, View<const double, 1> Coefficients,
                        View<const double, 1> Volumes, View<const int, 1> Map, View<float, 1> Ti,
                        View<double, 1> E, View<float, 1> D, View<float, 1> F, float Theta);

/// `ComputeDiffusion1D` on the lines and faces that `ComputeAdvection3D` takes.
void ComputeDiffusion3D(int ILB, int IUB, int JLB, int JUB, int KLB, int KUB,
                        View<const float, 2> DistancesJ, View<const float, 2> DistancesI,
                        View<const float, 3> DistancesK, View<const int, 3> MapJ,
                        View<const int, 3> MapI, View<const int, 3> MapK,
                        View<const double, 3> CoefficientsJ, View<const double, 3> CoefficientsI,
                        View<const double, 3> CoefficientsK, float DT, View<const float, 3> Values,
                        View<const double, 3> Volumes, View<float, 3> Ti, View<double, 3> E,
                        View<float, 3> D, View<float, 3> F, float ThetaJ, float ThetaI,
                        float ThetaK, bool AlongJ, bool AlongI, bool AlongK);

}  // namespace korva
