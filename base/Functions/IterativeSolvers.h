// Iterative solvers for a five-point system on each plane of a three-dimensional window.
//
// With d1 and d2 the two directions in a plane, the equation of a cell P is
//
//   CoefCentre Phi(P) + CoefBack1 Phi(P - d1) + CoefFront1 Phi(P + d1)
//                     + CoefBack2 Phi(P - d2) + CoefFront2 Phi(P + d2) = Source,
//
// every coefficient taken at P. `Phi` holds the first guess on entry and the solution on return. It
// must reach one cell beyond the window along d1 and d2, where it holds fixed boundary values; the
// other arrays are read inside the window only.
//
// The residual of a plane is the sum of the absolute residuals of its computed cells. A plane that
// does not get below `Tolerance` within `MaxIterations` iterations stops the run, after a message
// on the screen. So does one whose solution is not finite, as after a zero pivot.
//
// `Phi` is single precision, so a positive tolerance also counts as met where only rounding stands
// in its way: a cell is at rounding level when its residual is within a few epsilons of the summed
// magnitudes of its five terms. The error that this leaves grows with the system's condition.
//
// A tolerance relative to a first residual sum is taken relative to that sum plus 1e-20, and the
// step lengths of `CGS2D` and `BICGStab2D` add 1e-20 to their divisors too, so very small systems
// are not solved. On a 16 x 16 Laplacian with `Tolerance` 1e-5 whose solution, boundary values and
// source are scaled by s: `LISolve` and `SIPSol` return a wrong plane without a word from about
// s = 1e-22 down, 5 % off at 1e-25, since a first residual sum below about 1e-20 times `Tolerance`
// counts as solved at once; `CGS2D` and `BICGStab2D` with `Normalise` stop as not converging from
// about 1e-8 down, and from about 1e-28 down return their first guess unchanged. Scale such a
// system up.
#pragma once

#include "platform/Array.h"

namespace korva {

// In the next three, d1 = (Di1, Dj1, Dk1), d2 and d3, which leads from plane to plane, must be the
// three unit vectors in some order, or the run stops. The computed cells are those where
// `MapMatrix` is exactly 1.

/// Conjugate gradients with an incomplete Cholesky preconditioner, for symmetric positive definite
/// systems. Cells that are not computed hold boundary values. With `Normalise`, `Tolerance` is
/// relative to the residual of the first guess; without, it is absolute.
void CGS2D(View<float, 3> Phi, View<const double, 3> CoefCentre, View<const float, 3> CoefBack2,
           View<const float, 3> CoefFront2, View<const float, 3> CoefBack1,
           View<const float, 3> CoefFront1, View<const float, 3> Source, int ILB, int IUB, int JLB,
           int JUB, int KLB, int KUB, int Di1, int Dj1, int Dk1, int Di2, int Dj2, int Dk2, int Di3,
           int Dj3, int Dk3, int MaxIterations, float Tolerance, View<const int, 3> MapMatrix,
           bool Normalise);

/// Line Gauss-Seidel iteration, along d2 and d1 in turn. Every cell of the window is solved for and
/// needs a sound equation, also in a dry layer; `MapMatrix` only selects those that count in the
/// residual. `Tolerance` is relative to the residual after the first iteration.
void LISolve(View<float, 3> Phi, View<const double, 3> CoefCentre, View<const float, 3> CoefBack2,
             View<const float, 3> CoefFront2, View<const float, 3> CoefBack1,
             View<const float, 3> CoefFront1, View<const float, 3> Source, int ILB, int IUB,
             int JLB, int JUB, int KLB, int KUB, int Di1, int Dj1, int Dk1, int Di2, int Dj2,
             int Dk2, int Di3, int Dj3, int Dk3, int MaxIterations, float Tolerance,
             View<const int, 3> MapMatrix);

/// The strongly implicit procedure (Stone 1968), with the cancellation parameter `Alpha`, from 0 to
/// below 1. Cells that are not computed hold boundary values, but are factorised too and need a
/// non-zero pivot: `CoefCentre` 1 and no neighbour coefficients will do. `Tolerance` is relative to
/// the residual of the first guess.
void SIPSol(View<float, 3> Phi, View<const double, 3> CoefCentre, View<const float, 3> CoefBack2,
            View<const float, 3> CoefFront2, View<const float, 3> CoefBack1,
            View<const float, 3> CoefFront1, View<const float, 3> Source, int ILB, int IUB, int JLB,
            int JUB, int KLB, int KUB, int Di1, int Dj1, int Dk1, int Di2, int Dj2, int Dk2,
            int Di3, int Dj3, int Dk3, float Alpha, int MaxIterations, float Tolerance,
            View<const int, 3> MapMatrix);

/// Bi-CGSTAB (van der Vorst 1992) on every cell of the window; the system need not be symmetric.
/// Mind that the coefficients of d1 come first here. `PlaneOrientation` makes d1 and d2 the axes i
/// and k (0), j and k (1), or i and j (2); any other value stops the run. `Normalise` is as in
/// `CGS2D`.
///
/// The preconditioner is the incomplete LU factorisation when `Alpha` is 0. Otherwise it is close
/// to Stone's but not the same: the cancellation terms of the two upper factors come from the other
/// neighbour. That affects the number of iterations, not the system solved. With `Alpha` near 1 the
/// iteration can diverge.
///
/// Prints the sum of the planes' final residuals and a "Number of iterations", which is their total
/// less one for each plane. Not reentrant.
void BICGStab2D(View<float, 3> Phi, View<const double, 3> CoefCentre,
                View<const float, 3> CoefBack1, View<const float, 3> CoefFront1,
                View<const float, 3> CoefBack2, View<const float, 3> CoefFront2,
                View<const float, 3> Source, int ILB, int IUB, int JLB, int JUB, int KLB, int KUB,
                int PlaneOrientation, int MaxIterations, float Tolerance, int /*Unused*/,
                float Alpha, bool Normalise);

}  // namespace korva
