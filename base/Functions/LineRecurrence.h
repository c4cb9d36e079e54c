// The one recurrence of the line solvers (Thomas algorithm). Private to the module.
#pragma once

#include "platform/Array.h"

namespace korva {

/// Solves back(n) x(n-1) + centre(n) x(n) + front(n) x(n+1) = rightSide(n) on `points`, of which
/// there must be at least one. The five are views of the line, or functions of n; `x` is not
/// written before the last call of `rightSide`. `g` and `w` are work space.
void SolveLine(Bounds points, auto back, auto centre, auto front, auto rightSide, auto x,
               View<double, 1> g, View<double, 1> w) {
  const int first = points.Lower, last = points.Upper;
  // The latest values are carried in variables, so that no step waits for a store to be read back.
  double latestW = w(first) = -front(first) / centre(first);
  double latestG = g(first) = rightSide(first) / centre(first);
  for (int n = first + 1; n <= last; ++n) {
    const double pivot = centre(n) + back(n) * latestW;
    latestW = w(n) = -front(n) / pivot;
    latestG = g(n) = (rightSide(n) - back(n) * latestG) / pivot;
  }
  float latestX = x(last) = static_cast<float>(latestG);
  for (int n = last - 1; n >= first; --n)
    latestX = x(n) = static_cast<float>(w(n) * latestX + g(n));
}

}  // namespace korva
