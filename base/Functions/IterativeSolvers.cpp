/*
 * Solves five-point linear systems plane by plane through a 3-D array, by conjugate gradients,
 * alternating line solves, a strongly implicit factorisation or stabilised biconjugate gradients.
 * A public function bundles its arrays into a system, lays out the planes, builds one method
 * object and runs it on the planes in turn. The method improves `Phi` in place while `Limits`
 * counts the iterations and decides when to end. Work arrays outlive a plane, so a method must
 * clear or overwrite what the next plane would read. A plane that fails stops the run.
 */
#include "base/Functions/IterativeSolvers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

#include "base/Functions/LineRecurrence.h"
#include "base/Functions/PlaneSystem.h"
#include "platform/Format.h"
#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

/// Added to a divisor that may be zero.
constexpr float Tiny = 1.0E-20f;

using Direction = std::array<int, 3>;

// Turns three unit vectors into axis numbers, 0 for i, 1 for j and 2 for k: outer (0, 0, 1), inner
// (1, 0, 0) and normal (0, 1, 0) give 2, 0, 1. The permutation test rejects repeated, negative and
// zero vectors, so the searches below find a match.
PlaneAxes AxesOf(Direction outer, Direction inner, Direction normal, std::string_view stopText) {
  constexpr std::array<Direction, 3> units = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  if (!std::ranges::is_permutation(std::array{outer, inner, normal}, units)) Stop(stopText);
  const auto axisOf = [&](Direction direction) {
    return static_cast<int>(std::ranges::find(units, direction) - units.begin());
  };
  return {axisOf(outer), axisOf(inner), axisOf(normal)};
}

double Relative(double residual, double reference) { return residual / (reference + Tiny); }

// Multiples of epsilon for `Plane::IsAtRoundingLevel`: what storing the exact solution may leave,
// and what a method may leave that adds up many rounded steps without looking at the result.
constexpr double StoredRoundings = 1, SummedRoundings = 16;

/// When the iteration on a plane ends.
struct Limits {
  // With 0, a plane counts as not converged even if its first guess is exact.
  int MaxIterations;
  float Tolerance;

  /// Calls `iterate(1)`, `iterate(2)` ... until what it returns is below the tolerance, which a NaN
  /// never is. The number of calls; nothing when they ran out or left `plane` not finite.
  template <class Iterate>
  std::optional<int> Converge(const Plane& plane, Iterate iterate) const {
    for (int made = 0; made < MaxIterations; ++made)
      if (iterate(made + 1) < Tolerance)
        return plane.IsFinite() ? std::optional(made + 1) : std::nullopt;
    return {};
  }

  /// The same for a method that updates its residual instead of computing it, so that the two can
  /// drift apart. `iterate` returns the sum of the updated one, and `start` makes the method begin
  /// anew from the true one and returns its sum.
  template <class Start, class Iterate>
  std::optional<int> ConvergeTruly(const Plane& plane, bool normalise, Start start,
                                   Iterate iterate) const {
    // Taken once, before the first iteration, so a later restart does not move the reference. With
    // an initial sum of 200 and a tolerance of 0.01, a normalised run needs a sum below 2.
    const double initial = start();
    const auto measure = [&](double sum) { return normalise ? Relative(sum, initial) : sum; };
    return Converge(plane, [&](int iteration) {
      const double updated = measure(iterate());
      // The methods stall on a very small residual, such as that of a solved first guess.
      if (iteration == MaxIterations && plane.IsAtRoundingLevel(StoredRoundings)) return 0.0;
      if (!(updated < Tolerance)) return updated;
      // The updated residual has passed, but the true one must pass as well. With 0.008 updated,
      // 0.02 confirmed and a tolerance of 0.01, the method starts anew from the current `Phi`, and
      // the iterations already made still count towards the limit.
      const double confirmed = measure(plane.ResidualAboveRounding(SummedRoundings));
      if (!(confirmed < Tolerance)) start();
      return confirmed;
    });
  }
};

[[noreturn]] void StopNotConverging(std::string_view line = "Solution not converging.") {
  Print(line);
  Stop();
}

/// An incomplete LU factorisation of a plane's matrix; the diagonal of U is 1.
template <class Real>
struct Factors {
  explicit Factors(const PlaneLayout& layout)
      : LowerInner(layout),
        LowerOuter(layout),
        Pivot(layout),
        UpperInner(layout),
        UpperOuter(layout) {}

  /// Solves L U x = `rightSide(cell)` on the computed cells; `x` must be zero on all others.
  template <class RightSide>
  void Solve(const Plane& plane, RightSide rightSide, PlaneArray<float>& x) const {
    // The forward sweep leaves the solution for L in `x`, reading neighbours it has just finished;
    // the backward sweep then overwrites it from the far end. The zeros on the other cells make
    // the terms that reach across the edge vanish.
    const Cell outer = plane.Outer, inner = plane.Inner;
    plane.ForComputed([&](Cell p) {
      x[p] =
          (rightSide(p) - LowerOuter[p] * x[p - outer] - LowerInner[p] * x[p - inner]) / Pivot[p];
    });
    plane.ForComputedBackwards(
        [&](Cell p) { x[p] = x[p] - UpperOuter[p] * x[p + outer] - UpperInner[p] * x[p + inner]; });
  }

  PlaneArray<Real> LowerInner, LowerOuter, Pivot, UpperInner, UpperOuter;
};

// Each method below owns the work space of one call, which serves one plane after another.

class ConjugateGradients {
 public:
  explicit ConjugateGradients(const PlaneLayout& layout)
      : residual_(layout), diagonal_(layout), z_(layout), search_(layout) {}

  // Returns false when the iterations run out or leave `Phi` not finite. The matrix is taken to be
  // symmetric: the factorisation squares the back coefficients where a general one would multiply
  // back by front.
  bool Solve(const Plane& plane, Limits limits, bool normalise) {
    // The previous plane may have computed cells that are boundary cells in this one.
    for (auto* work : {&diagonal_, &z_, &search_}) work->Fill(0);
    Factorise(plane);

    float previousRz = 0;
    const auto start = [&] {
      previousRz = 0;
      return plane.StoreResiduals(residual_);
    };
    const auto iterate = [&] {
      const float rz = Precondition(plane);
      // A `previousRz` of 0 marks a fresh start: the search direction is then z alone, and that of
      // an abandoned attempt drops out. Otherwise, an rz of 2 after one of 8 keeps 0.25 of the old
      // direction.
      const double beta = previousRz == 0 ? 0 : double{rz} / previousRz;
      previousRz = rz;
      plane.ForComputed([&](Cell p) { search_[p] = z_[p] + beta * search_[p]; });
      return Advance(plane, rz);
    };
    return limits.ConvergeTruly(plane, normalise, start, iterate).has_value();
  }

 private:
  void Factorise(const Plane& plane) {
    plane.ForComputed([&](Cell p) {
      const double outer = plane.BackOuter[p], inner = plane.BackInner[p];
      diagonal_[p] = 1 / (plane.Centre[p] - outer * outer * diagonal_[p - plane.Outer] -
                          inner * inner * diagonal_[p - plane.Inner]);
    });
  }

  /// Sets z to the preconditioned residual, and returns its inner product with the residual.
  float Precondition(const Plane& plane) {
    const Cell outer = plane.Outer, inner = plane.Inner;
    plane.ForComputed([&](Cell p) {
      z_[p] =
          (residual_[p] - plane.BackOuter[p] * z_[p - outer] - plane.BackInner[p] * z_[p - inner]) *
          diagonal_[p];
    });
    float rz = 0;
    plane.ForComputedBackwards([&](Cell p) {
      // The forward sweep has already multiplied by the reciprocal pivot and the next statement
      // does so again; this division takes one of the two out.
      const double scaled = z_[p] / (diagonal_[p] + Tiny);
      z_[p] = (scaled - plane.FrontOuter[p] * z_[p + outer] - plane.FrontInner[p] * z_[p + inner]) *
              diagonal_[p];
      rz += residual_[p] * z_[p];
    });
    return rz;
  }

  /// Moves the solution along the search direction, and returns the new residual sum.
  double Advance(const Plane& plane, float rz) {
    // z has been absorbed into the search direction, so its storage can hold the matrix product
    // until `Precondition` rebuilds it. Cells that are not computed are not written and keep the
    // zeros that the sweeps rely on.
    PlaneArray<double>& product = z_;
    float curvature = 0;
    plane.ForComputed([&](Cell p) {
      product[p] = plane.Product(search_, p);
      curvature += search_[p] * product[p];
    });
    // An rz of 6 and a curvature of 3 give a step of 2. When both are 0, as on a solved plane,
    // `Tiny` makes the step 0 instead of a NaN.
    const double alpha = rz / (double{curvature} + Tiny);
    double sum = 0;
    plane.ForComputed([&](Cell p) {
      plane.Phi[p] += alpha * search_[p];
      residual_[p] -= alpha * product[p];
      sum += std::abs(residual_[p]);
    });
    return sum;
  }

  PlaneArray<float> residual_;
  PlaneArray<double> diagonal_;  ///< The reciprocals of the pivots.
  PlaneArray<double> z_, search_;
};

class LineIteration {
 public:
  explicit LineIteration(const PlaneLayout& layout)
      : workG_(EitherLine(layout)), workW_(EitherLine(layout)) {}

  bool Solve(const Plane& plane, Limits limits) {
    const Plane transposed = plane.Transposed();
    double first = 0;
    const auto iterate = [&](int iteration) {
      SolveInnerLines(plane);
      SolveInnerLines(transposed);
      double sum = 0;
      plane.ForComputed([&](Cell p) { sum += std::abs(plane.Residual(p)); });
      // The reference is the sum after the first pass, not that of the first guess. The first
      // iteration therefore normally measures 1, and a smaller tolerance takes a second pass
      // unless `Phi` is already at rounding level.
      if (iteration == 1) first = sum;
      return plane.IsAtRoundingLevel(StoredRoundings) ? 0 : Relative(sum, first);
    };
    // The lines run through the masked cells too.
    return limits.Converge(plane.Unmasked(), iterate).has_value();
  }

 private:
  // The work arrays must fit the lines of both directions: an outer range of 1 to 20 and an inner
  // one of 5 to 40 give 1 to 40.
  static Bounds EitherLine(const PlaneLayout& layout) {
    return {std::min(layout.OuterRange.Lower, layout.InnerRange.Lower),
            std::max(layout.OuterRange.Upper, layout.InnerRange.Upper)};
  }

  void SolveInnerLines(const Plane& plane) {
    const Bounds points = plane.InnerRange;
    if (points.Extent() == 0) return;
    for (int line = plane.OuterRange.Lower; line <= plane.OuterRange.Upper; ++line) {
      // The neighbours that are not on the line count as known, with their latest values.
      const auto rightSide = [&](int n) {
        const Cell p = plane.At(line, n);
        // The line before was solved in this sweep, while the one after still has its older
        // values. With a source of 10, coefficients of -1 and neighbours of 3 and 4, `known` is -7
        // and the right side 17.
        double known = double{plane.BackOuter[p]} * plane.Phi[p - plane.Outer] +
                       double{plane.FrontOuter[p]} * plane.Phi[p + plane.Outer];
        // The neighbour beyond an end is no unknown of this line's system, so its term moves to
        // the right side. A line of one point takes both terms.
        if (n == points.Lower) known += double{plane.BackInner[p]} * plane.Phi[p - plane.Inner];
        if (n == points.Upper) known += double{plane.FrontInner[p]} * plane.Phi[p + plane.Inner];
        return plane.Source[p] - known;
      };
      // `rightSide` reads no `Phi` on this line, so writing the solution there cannot disturb a
      // right side still to be evaluated.
      SolveLine(points, plane.InnerLine(plane.BackInner, line), plane.InnerLine(plane.Centre, line),
                plane.InnerLine(plane.FrontInner, line), rightSide,
                plane.InnerLine(plane.Phi, line), workG_, workW_);
    }
  }

  Array<double, 1> workG_, workW_;
};

class StronglyImplicit {
 public:
  explicit StronglyImplicit(const PlaneLayout& layout) : factors_(layout), correction_(layout) {}

  bool Solve(const Plane& plane, Limits limits, float alpha) {
    correction_.Fill(0);
    Factorise(plane, alpha);
    double first = 0;
    const auto iterate = [&](int iteration) {
      double sum = 0;
      const auto residualAt = [&](Cell p) {
        // Evaluated during the forward sweep, before `Phi` is corrected, so the sum describes the
        // state in which the iteration began, and `first` the first guess.
        const float residual = plane.Residual(p);
        sum += std::abs(residual);
        return residual;
      };
      factors_.Solve(plane, residualAt, correction_);
      plane.ForComputed([&](Cell p) { plane.Phi[p] += correction_[p]; });
      if (iteration == 1) first = sum;
      return plane.IsAtRoundingLevel(StoredRoundings) ? 0 : Relative(sum, first);
    };
    return limits.Converge(plane, iterate).has_value();
  }

 private:
  void Factorise(const Plane& plane, double alpha) {
    Factors<double>& f = factors_;
    plane.ForAll([&](Cell p) {
      const Cell outer = p - plane.Outer, inner = p - plane.Inner;
      // The product of L and U reaches two diagonal neighbours that the matrix lacks. `alpha` is
      // the share of this fill that is balanced against the five kept coefficients; 0 gives a
      // plain incomplete LU.
      f.LowerInner[p] = plane.BackInner[p] / (1 + alpha * f.UpperOuter[inner]);
      f.LowerOuter[p] = plane.BackOuter[p] / (1 + alpha * f.UpperInner[outer]);
      const double fillInner = alpha * f.LowerInner[p] * f.UpperOuter[inner];
      const double fillOuter = alpha * f.LowerOuter[p] * f.UpperInner[outer];
      // Take `alpha` 0.5, `Centre` 4 and other coefficients of -1. A first cell, with zeros before
      // it, gets the pivot 4 and upper coefficients of -0.25. The next on its line gets
      // `LowerInner` -1 / 0.875 = -1.143, `fillInner` 0.143 and the pivot 4 + 0.143 - 0.286 =
      // 3.857.
      f.Pivot[p] = plane.Centre[p] + fillInner + fillOuter - f.LowerInner[p] * f.UpperInner[inner] -
                   f.LowerOuter[p] * f.UpperOuter[outer];
      f.UpperOuter[p] = (plane.FrontOuter[p] - fillInner) / f.Pivot[p];
      f.UpperInner[p] = (plane.FrontInner[p] - fillOuter) / f.Pivot[p];
    });
  }

  Factors<double> factors_;
  PlaneArray<float> correction_;
};

class StabilisedBiconjugateGradients {
 public:
  explicit StabilisedBiconjugateGradients(const PlaneLayout& layout)
      : factors_(layout),
        r_(layout),
        shadow_(layout),
        search_(layout),
        y_(layout),
        v_(layout),
        s_(layout),
        z_(layout),
        t_(layout) {}

  /// The number of iterations made, if they converged. Each leaves its residual sum in `residual`.
  std::optional<int> Solve(const Plane& plane, Limits limits, float alpha, bool normalise,
                           float& residual) {
    Factorise(plane, alpha);
    const auto start = [&] {
      const double sum = plane.StoreResiduals(r_);
      std::ranges::copy(r_, shadow_.begin());
      search_.Fill(0);
      v_.Fill(0);
      // These zeros make `minusBeta` 0 in the next `Iterate`, so that the search direction begins
      // as the residual itself.
      rho_ = lambda_ = omega_ = 0;
      return sum;
    };
    // `residual` receives the updated sum, neither normalised nor confirmed against the true one.
    return limits.ConvergeTruly(plane, normalise, start, [&] { return residual = Iterate(plane); });
  }

 private:
  using Vector = PlaneArray<float>;

  void Factorise(const Plane& plane, float alpha) {
    Factors<float>& f = factors_;
    plane.ForAll([&](Cell p) {
      const Cell outer = p - plane.Outer, inner = p - plane.Inner;
      const float lowerOuter = plane.BackOuter[p] / (1 + alpha * f.UpperInner[outer]);
      const float lowerInner = plane.BackInner[p] / (1 + alpha * f.UpperOuter[inner]);
      f.LowerOuter[p] = lowerOuter;
      f.LowerInner[p] = lowerInner;
      f.Pivot[p] = plane.Centre[p] +
                   alpha * (lowerOuter * f.UpperInner[outer] + lowerInner * f.UpperOuter[inner]) -
                   lowerOuter * f.UpperOuter[outer] - lowerInner * f.UpperInner[inner];
      // Stone's factorisation would take UpperInner[outer] and UpperOuter[inner] here.
      f.UpperInner[p] =
          (plane.FrontInner[p] - alpha * lowerOuter * f.UpperInner[inner]) / f.Pivot[p];
      f.UpperOuter[p] =
          (plane.FrontOuter[p] - alpha * lowerInner * f.UpperOuter[outer]) / f.Pivot[p];
    });
  }

  /// Returns the new residual sum.
  float Iterate(const Plane& plane) {
    // Must be taken before `rho_` is replaced, as it belongs to the last iteration.
    const double previous = double{omega_} * rho_;
    rho_ = Dot(plane, r_, shadow_);
    // With `lambda_` 2, a new `rho_` of 3 and `previous` 12 this is -0.5, which keeps half of the
    // former direction. The small constant avoids 0 / 0 after a start.
    const double minusBeta = double{lambda_} * rho_ / (1.0E-37f - previous);
    plane.ForAll(
        [&](Cell p) { search_[p] = r_[p] - (search_[p] - double{omega_} * v_[p]) * minusBeta; });

    PreconditionAndMultiply(plane, search_, y_, v_);
    lambda_ = rho_ / (Dot(plane, shadow_, v_) + Tiny);
    plane.ForAll([&](Cell p) { s_[p] = r_[p] - lambda_ * v_[p]; });

    PreconditionAndMultiply(plane, s_, z_, t_);
    // The step that makes s - omega t shortest: products of 6 and 12 give 0.5. If s is already
    // zero, `Tiny` turns 0 / 0 into 0.
    omega_ = Dot(plane, t_, s_) / (Dot(plane, t_, t_) + Tiny);
    double sum = 0;
    plane.ForAll([&](Cell p) {
      // `Phi` moves along the preconditioned y and z, and the residual along their matrix products
      // v and t; this pairing keeps the two in step.
      plane.Phi[p] = plane.Phi[p] + omega_ * z_[p] + lambda_ * y_[p];
      r_[p] = s_[p] - omega_ * t_[p];
      sum += std::abs(r_[p]);
    });
    return sum;
  }

  void PreconditionAndMultiply(const Plane& plane, const Vector& vector, Vector& preconditioned,
                               Vector& product) const {
    factors_.Solve(
        plane, [&](Cell p) { return vector[p]; }, preconditioned);
    plane.ForAll([&](Cell p) { product[p] = plane.Product(preconditioned, p); });
  }

  static double Dot(const Plane& plane, const Vector& a, const Vector& b) {
    double sum = 0;
    plane.ForAll([&](Cell p) { sum += double{a[p]} * b[p]; });
    return sum;
  }

  Factors<float> factors_;
  Vector r_, shadow_, search_, y_, v_, s_, z_, t_;
  float rho_ = 0, lambda_ = 0, omega_ = 0;
};

}  // namespace

void CGS2D(View<float, 3> Phi, View<const double, 3> CoefCentre, View<const float, 3> CoefBack2,
           View<const float, 3> CoefFront2, View<const float, 3> CoefBack1,
           View<const float, 3> CoefFront1, View<const float, 3> Source, int ILB, int IUB, int JLB,
           int JUB, int KLB, int KUB, int Di1, int Dj1, int Dk1, int Di2, int Dj2, int Dk2, int Di3,
           int Dj3, int Dk3, int MaxIterations, float Tolerance, View<const int, 3> MapMatrix,
           bool Normalise) {
  // The coefficients of direction 2 come first because it is the inner one here. The views share a
  // type, so exchanged pairs would compile unnoticed.
  const FivePointSystem system{Phi,       CoefCentre, CoefBack2, CoefFront2,
                               CoefBack1, CoefFront1, Source,    MapMatrix};
  const PlaneLayout layout(
      {ILB, IUB, JLB, JUB, KLB, KUB},
      AxesOf({Di1, Dj1, Dk1}, {Di2, Dj2, Dk2}, {Di3, Dj3, Dk3}, "CGS2D - ModuleFunctions - ERR01"));
  ConjugateGradients method(layout);
  ForEachPlane(system, layout, [&](const Plane& plane) {
    if (!method.Solve(plane, {MaxIterations, Tolerance}, Normalise)) StopNotConverging();
  });
}

void LISolve(View<float, 3> Phi, View<const double, 3> CoefCentre, View<const float, 3> CoefBack2,
             View<const float, 3> CoefFront2, View<const float, 3> CoefBack1,
             View<const float, 3> CoefFront1, View<const float, 3> Source, int ILB, int IUB,
             int JLB, int JUB, int KLB, int KUB, int Di1, int Dj1, int Dk1, int Di2, int Dj2,
             int Dk2, int Di3, int Dj3, int Dk3, int MaxIterations, float Tolerance,
             View<const int, 3> MapMatrix) {
  const FivePointSystem system{Phi,       CoefCentre, CoefBack2, CoefFront2,
                               CoefBack1, CoefFront1, Source,    MapMatrix};
  const PlaneLayout layout({ILB, IUB, JLB, JUB, KLB, KUB},
                           AxesOf({Di1, Dj1, Dk1}, {Di2, Dj2, Dk2}, {Di3, Dj3, Dk3},
                                  "LISolve - ModuleFunctions - ERR01"));
  LineIteration method(layout);
  ForEachPlane(system, layout, [&](const Plane& plane) {
    if (!method.Solve(plane, {MaxIterations, Tolerance})) StopNotConverging();
  });
}

void SIPSol(View<float, 3> Phi, View<const double, 3> CoefCentre, View<const float, 3> CoefBack2,
            View<const float, 3> CoefFront2, View<const float, 3> CoefBack1,
            View<const float, 3> CoefFront1, View<const float, 3> Source, int ILB, int IUB, int JLB,
            int JUB, int KLB, int KUB, int Di1, int Dj1, int Dk1, int Di2, int Dj2, int Dk2,
            int Di3, int Dj3, int Dk3, float Alpha, int MaxIterations, float Tolerance,
            View<const int, 3> MapMatrix) {
  const FivePointSystem system{Phi,       CoefCentre, CoefBack2, CoefFront2,
                               CoefBack1, CoefFront1, Source,    MapMatrix};
  const PlaneLayout layout({ILB, IUB, JLB, JUB, KLB, KUB},
                           AxesOf({Di1, Dj1, Dk1}, {Di2, Dj2, Dk2}, {Di3, Dj3, Dk3},
                                  "SIPSol - ModuleFunctions - ERR01"));
  StronglyImplicit method(layout);
  ForEachPlane(system, layout, [&](const Plane& plane) {
    if (!method.Solve(plane, {MaxIterations, Tolerance}, Alpha))
      StopNotConverging("Solution not converging in the specified number of iterations.");
  });
}

void BICGStab2D(View<float, 3> Phi, View<const double, 3> CoefCentre,
                View<const float, 3> CoefBack1, View<const float, 3> CoefFront1,
                View<const float, 3> CoefBack2, View<const float, 3> CoefFront2,
                View<const float, 3> Source, int ILB, int IUB, int JLB, int JUB, int KLB, int KUB,
                int PlaneOrientation, int MaxIterations, float Tolerance, int /*Unused*/,
                float Alpha, bool Normalise) {
  // d1 is the inner direction here, being the one that varies faster in memory.
  constexpr PlaneAxes orientations[] = {{.Outer = 2, .Inner = 0, .Normal = 1},
                                        {.Outer = 2, .Inner = 1, .Normal = 0},
                                        {.Outer = 1, .Inner = 0, .Normal = 2}};
  // The orientations 0, 1 and 2 select planes normal to j, i and k.
  if (PlaneOrientation < 0 || PlaneOrientation >= std::ssize(orientations))
    Stop("BICGStab2D - ModuleFunctions - ERR01");
  // Direction 1 is the inner one here, so its pair comes first, unlike in the other three
  // functions.
  const FivePointSystem system{Phi,       CoefCentre, CoefBack1, CoefFront1,
                               CoefBack2, CoefFront2, Source,    std::nullopt};
  const PlaneLayout layout({ILB, IUB, JLB, JUB, KLB, KUB}, orientations[PlaneOrientation]);

  // Outlives the call: a plane that is allowed no iteration reports the last residual there was.
  static float residual = 0;
  float globalResidual = 0;
  int totalIterations = 0;
  StabilisedBiconjugateGradients method(layout);
  ForEachPlane(system, layout, [&](const Plane& plane) {
    const auto iterations =
        method.Solve(plane, {MaxIterations, Tolerance}, Alpha, Normalise, residual);
    if (!iterations) {
      PrintLine(" ERR - NH MODEL - Solution not converging to specified value.");
      PrintLine(" - Residual : " + ExponentField(residual, 12, 5));
      Stop();
    }
    // Adds the plane's last updated residual sum, which is absolute even with `Normalise`.
    globalResidual += residual;
    totalIterations += *iterations;
  });

  const int planes = layout.NormalRange.Upper - layout.NormalRange.Lower + 1;
  PrintLine(" - NH MODEL - Global Residual : " + ExponentField(globalResidual, 12, 5));
  // One iteration per plane is left out of the printed number: 3 planes that took 5 each give 15 -
  // 3 = 12.
  PrintLine(" - NH MODEL - Number of iterations : " + IntegerField(totalIterations - planes, 8));
}

}  // namespace korva
