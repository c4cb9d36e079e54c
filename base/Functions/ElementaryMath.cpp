/*
 * Finds a root by the secant method and a plane's unit normal by a cross product, both writing the
 * result through their first argument and keeping no state.
 */
#include "base/Functions/ElementaryMath.h"

#include <cmath>

namespace korva {

void Secant(float& X, float X0, float A, float C, float B) {
  constexpr int maxIterations = 100;
  constexpr float tolerance = 5.0E-5f;
  const float product = A * B;
  const auto residualAt = [&](float x) { return x - C * std::tanh(product / x); };

  X = X0;
  float previous = X0 + 0.01f;
  float previousResidual = residualAt(previous);
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    const float residual = residualAt(X);
    // Equal residuals would make the step below a division by zero.
    if (std::abs(residual) < tolerance || residual == previousResidual) return;
    // Dividing by the larger residual keeps the ratio from overflowing.
    float step;
    // Both branches compute the same secant step. With residual 1 at X = 2 and 4 at 5, the ratio
    // is 0.25 and the step -1/3 * 3 = -1, which lands on 1.
    if (std::abs(residual) < std::abs(previousResidual)) {
      const float ratio = residual / previousResidual;
      step = ratio / (ratio - 1) * (previous - X);
    } else {
      step = (previous - X) / (1 - previousResidual / residual);
    }
    previous = X;
    previousResidual = residual;
    X += step;
  }
}

void NormCrossProd(std::array<double, 3>& Normal, const std::array<float, 3>& X,
                   const std::array<float, 3>& Y, const std::array<float, 3>& Z) {
  const auto edgeTo = [&](int point) {
    return std::array{double{X[point]} - X[0], double{Y[point]} - Y[0], double{Z[point]} - Z[0]};
  };
  const auto u = edgeTo(1), v = edgeTo(2);
  Normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length =
      std::sqrt(Normal[0] * Normal[0] + Normal[1] * Normal[1] + Normal[2] * Normal[2]);
  // Points on one line leave the zero vector, which has no length to divide by.
  if (length == 0) return;
  for (double& component : Normal) component /= length;
}

}  // namespace korva
