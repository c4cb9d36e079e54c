// One time step of finite-volume advection along grid lines.
//
// A line is numbered from 1, whatever its bounds, and all lines of a call have the same length.
// Face n lies between cells n-1 and n, and is stored at index n. A cell is computed when its map
// value is 1 and it lies inside the line; only faces between two computed cells carry anything.
// Volumes and sizes of computed cells must be positive. Methods, limiters and their stops: see
// FaceWeights.h.
//
// The step is added to the system D(n) x(n-1) + E(n) x(n) + F(n) x(n+1) = Ti(n), which the caller
// sets beforehand (E = 1, D = F = 0 and Ti = the current values, say) and solves afterwards. The
// share `Theta` of each flux acts on the new values x, the rest on the current ones: 0 is explicit,
// 1 implicit.
#pragma once

#include "base/Functions/FaceWeights.h"
#include "platform/Array.h"

namespace korva {

/// Adds the faces `FirstFace` to `LastFace` to the system. Only the two cells of a face can be
/// implicit, so a `Theta` above 0 stops the run wherever QUICK or QUICKEST weighs a third.
void ComputeAdvection1D(int FirstFace, int LastFace, float DT, View<const float, 1> Sizes,
                        View<const float, 1> Values, View<const double, 1> Fluxes,
                        View<const double, 1> Volumes, View<const int, 1> Map, View<float, 1> Ti,
                        View<double, 1> E, View<float, 1> D, View<float, 1> F, int Method,
                        int Limiter, float Theta, float MaxVolumeRatio, bool UpwindIfMissing);

/// Splits the flux of each face n by its weights: `Share1` to `Share4` at n multiply the values of
/// cells n-2 to n+1. The shares of faces that carry nothing are left as they are.
void ComputeAdvection1D_V2(int FirstFace, int LastFace, float DT, View<const float, 1> Sizes,
                           View<const float, 1> Values, View<const double, 1> Fluxes,
                           View<const double, 1> Volumes, View<const int, 1> Map,
                           View<float, 1> Share1, View<float, 1> Share2, View<float, 1> Share3,
                           View<float, 1> Share4, int Method, int Limiter, float MaxVolumeRatio,
                           bool UpwindIfMissing);

/// `ComputeAdvection1D` on every line of the window, in each direction that is wanted; the arrays
/// of the others are not looked at. The window counts every array from 0, whatever its bounds. Each
/// of its cells stands for the face on its lower side, so the faces beyond the upper bounds are
/// left out. All directions add to the same four arrays: give a `Theta` above 0 only to the
/// direction in which the system will be solved.
void ComputeAdvection3D(int ILB, int IUB, int JLB, int JUB, int KLB, int KUB,
                        View<const float, 2> SizesJ, View<const float, 2> SizesI,
                        View<const float, 3> SizesK, View<const int, 3> MapJ,
                        View<const int, 3> MapI, View<const int, 3> MapK,
                        View<const double, 3> FluxesJ, View<const double, 3> FluxesI,
                        View<const double, 3> FluxesK, float DT, View<const float, 3> Values,
                        View<const double, 3> Volumes, View<float, 3> Ti, View<double, 3> E,
                        View<float, 3> D, View<float, 3> F, float ThetaJ, float ThetaI,
                        float ThetaK, bool AlongJ, bool AlongI, bool AlongK, int HorizontalMethod,
                        int VerticalMethod, int HorizontalLimiter, int VerticalLimiter,
                        float MaxVolumeRatio, bool HorizontalUpwindIfMissing,
                        bool VerticalUpwindIfMissing);

}  // namespace korva
