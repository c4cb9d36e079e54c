// Small pieces of arithmetic and geometry.
#pragma once

#include <array>

namespace korva {

/// Solves X = C tanh(A B / X), the form of the dispersion relation of water waves, from the guess
/// `X0` to a residual below 5e-5. When 100 iterations do not get there, or the residual stops
/// changing, `X` is the last estimate and nothing is reported.
void Secant(float& X, float X0, float A, float C, float B);

/// For either sign.
inline bool IsOdd(int N) { return N % 2 != 0; }

/// The unit normal of the plane through the three points (X[m], Y[m], Z[m]), on the side from which
/// they run anticlockwise; zero when they lie on one line.
void NormCrossProd(std::array<double, 3>& Normal, const std::array<float, 3>& X,
                   const std::array<float, 3>& Y, const std::array<float, 3>& Z);

}  // namespace korva
