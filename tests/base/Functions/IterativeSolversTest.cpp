/*
 * Tests four iterative solvers for five-point systems that are solved plane by plane.
 * FivePointProblem works backwards: it draws a solution, computes the right-hand side from it, and
 * hands the solver a first guess to start from. Whoever changes the coefficients, the mask or the
 * known solution must call Complete again before Solve, or the right-hand side belongs to the old
 * system. Solve translates the common description into the argument list of each solver. A solver
 * that does not converge stops the program, which is why convergence is judged by the exit status
 * of a separate run.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <tuple>

#include "base/ModuleFunctions.h"
#include "tests/support/Draws.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

using Point = std::array<int, 3>;

enum class Method { Gradients, Lines, Stone, Stabilised };
constexpr Method Methods[] = {Method::Gradients, Method::Lines, Method::Stone, Method::Stabilised};

// The solvers take what applies to them: Alpha goes to Stone and Stabilised, Normalise to
// Gradients and Stabilised. The default tolerance is met within 200 iterations by the ordinary
// systems here.
struct Settings {
  int MaxIterations = 200;
  float Tolerance = 1e-5f;
  float Alpha = 0.5f;
  bool Normalise = true;
};

/// A five-point system made from a known solution, with d1 and d2 along the given axes. It starts
/// as the Laplacian on every cell, with a first guess of zero.
struct FivePointProblem {
  FivePointProblem(const Box<3>& window, int axis1, int axis2) : Window(window) {
    // The axes are numbered 0 to 2 and add up to 3, so this picks the one that is left: the
    // direction across the planes.
    D1[axis1] = D2[axis2] = D3[3 - axis1 - axis2] = 1;
    // The solution needs one more cell at both ends of the two coupled axes, since the equations
    // at the edge of the window read them as boundary values. The coefficients need none.
    Box<3> bordered = window;
    for (const int axis : {axis1, axis2})
      bordered[axis] = {window[axis].Lower - 1, window[axis].Upper + 1};
    for (auto* field : {&Phi, &Known}) *field = Array<float, 3>::Over(bordered);
    for (auto* field : {&Back1, &Front1, &Back2, &Front2, &Source}) {
      *field = Array<float, 3>::Over(window);
      field->Fill(-1);
    }
    Centre.Fill(4);
    Mask.Fill(1);
    // The generator starts from its default seed, so each new problem draws the same numbers.
    for (float& value : Known) value = Between(1, 2);
    Complete();
  }

  float Between(float low, float high) { return static_cast<float>(Uniform(Random, low, high)); }

  template <class T>
  static T& At(const Array<T, 3>& field, Point p, Point step = {}, int count = 0) {
    // The result can be written to even though the array is passed as const.
    return field(p[0] + count * step[0], p[1] + count * step[1], p[2] + count * step[2]);
  }

  template <class Visit>
  void ForEachPoint(Visit visit) {
    // The lower neighbour of a cell along any axis is visited before the cell itself; Vary depends
    // on this.
    for (int k = Window[2].Lower; k <= Window[2].Upper; ++k)
      for (int j = Window[1].Lower; j <= Window[1].Upper; ++j)
        for (int i = Window[0].Lower; i <= Window[0].Upper; ++i) visit(Point{i, j, k});
  }

  double LeftSide(const Array<float, 3>& x, Point p) const {
    return At(Centre, p) * At(x, p) + At(Back1, p) * At(x, p, D1, -1) +
           At(Front1, p) * At(x, p, D1, 1) + At(Back2, p) * At(x, p, D2, -1) +
           At(Front2, p) * At(x, p, D2, 1);
  }

  double Residual() {
    double sum = 0;
    // Computed afresh in double precision from the solution, so it does not depend on what a
    // solver reports. Masked cells count as well.
    ForEachPoint([&](Point p) { sum += std::abs(At(Source, p) - LeftSide(Phi, p)); });
    return sum;
  }

  /// Leaves the equation of a cell nothing but its centre.
  void Isolate(Point p, double centre) {
    // The neighbours still read this cell in their own equations; only its own row is cut loose.
    At(Centre, p) = centre;
    for (auto* neighbour : {&Back1, &Front1, &Back2, &Front2}) At(*neighbour, p) = 0;
  }

  /// Sets the right-hand side, the boundary values and the first guess.
  void Complete() {
    // Boundary and masked cells keep their known values, which the solver needs as fixed values.
    // The cells to be solved are then set to zero.
    std::ranges::copy(Known, Phi.begin());
    ForEachPoint([&](Point p) {
      At(Source, p) = LeftSide(Known, p);
      if (At(Mask, p) == 1) At(Phi, p) = 0;
    });
  }

  /// Gives every coefficient its own value, and takes a different fifth of each plane's cells out.
  void Vary(bool symmetric, bool masked) {
    ForEachPoint([&](Point p) {
      // The centre is at least 4 and the four neighbours together at most 4 in size, so the
      // diagonal dominates whatever is drawn.
      At(Centre, p) = Between(4, 5);
      for (const auto& [back, front, step] :
           {std::tie(Back1, Front1, D1), std::tie(Back2, Front2, D2)}) {
        const int axis = std::ranges::find(step, 1) - step.begin();
        At(front, p) = Between(-1, -0.2f);
        // A symmetric matrix needs the same coefficient seen from both cells of a pair. The lower
        // neighbour has been drawn already, except in the first layer, where the pair leads to a
        // boundary cell.
        const bool mirrored = symmetric && p[axis] > Window[axis].Lower;
        At(back, p) = mirrored ? At(front, p, step, -1) : Between(-1, -0.2f);
      }
      // Half of the masked cells get 0 and the others 2, as any value but 1 marks a cell that is
      // not to be solved.
      if (masked && Between(0, 1) < 0.2f) At(Mask, p) = Between(0, 1) < 0.5f ? 0 : 2;
    });
    Complete();
  }

  void Solve(Method method, Settings s = {}) {
    const auto [i, j, k] = Window;
    const auto window = std::tuple(i.Lower, i.Upper, j.Lower, j.Upper, k.Lower, k.Upper);
    const auto call = [&](auto solver, auto... rest) {
      // These three solvers take the pair along d2 before the pair along d1.
      std::apply(solver, std::tuple_cat(std::tie(Phi, Centre, Back2, Front2, Back1, Front1, Source),
                                        window, D1, D2, D3, std::tuple(rest...)));
    };
    const View<const int, 3> mask = Mask;
    if (method == Method::Gradients) call(CGS2D, s.MaxIterations, s.Tolerance, mask, s.Normalise);
    if (method == Method::Lines) call(LISolve, s.MaxIterations, s.Tolerance, mask);
    if (method == Method::Stone) call(SIPSol, s.Alpha, s.MaxIterations, s.Tolerance, mask);
    if (method == Method::Stabilised) {
      // BICGStab2D takes a number instead of direction vectors: 0, 1 or 2 for planes across axis
      // 1, 0 or 2. Anything else becomes 3, which stands for no valid orientation.
      const int orientation = D3[1] == 1 ? 0 : D3[0] == 1 ? 1 : D3[2] == 1 ? 2 : 3;
      // Here the pair along d1 comes first, and there is no mask to pass.
      std::apply(BICGStab2D,
                 std::tuple_cat(std::tie(Phi, Centre, Back1, Front1, Back2, Front2, Source), window,
                                std::tuple(orientation, s.MaxIterations, s.Tolerance, 0, s.Alpha,
                                           s.Normalise)));
    }
  }

  std::string Screen(Method method, Settings s = {}) {
    return ScreenOf([&] { Solve(method, s); });
  }

  bool Converges(Method method, Settings s) {
    return RunApart([&] { Solve(method, s); }).Status == 0;
  }

  void ExpectSolved(float accuracy) const {
    // Goes over the whole array, so a solver that changes a boundary or a masked cell fails as
    // well.
    for (int n = 0; n < Phi.Size(); ++n) ASSERT_NEAR(Phi.Data()[n], Known.Data()[n], accuracy) << n;
  }

  // Must be declared before Centre and Mask, whose initialisers read it.
  Box<3> Window;
  Point D1{}, D2{}, D3{};
  Array<float, 3> Phi, Known, Back1, Front1, Back2, Front2, Source;
  Array<double, 3> Centre = Array<double, 3>::Over(Window);
  Array<int, 3> Mask = Array<int, 3>::Over(Window);
  std::minstd_rand Random;
};

// Seven by eight by six cells with three different lower bounds, none of them 1, so that mixed-up
// axes or offsets do not cancel out.
constexpr Box<3> Uneven{{{-2, 4}, {3, 10}, {0, 5}}};
constexpr Box<3> Square{{{1, 16}, {1, 16}, {1, 1}}};

TEST(IterativeSolvers, RecoverAKnownSolutionInEveryOrientation) {
  for (const Method method : Methods)
    for (const auto [axis1, axis2] : {std::array{0, 1}, {0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 1}}) {
      const bool stabilised = method == Method::Stabilised;
      // The orientation number cannot express a swapped pair of axes.
      if (stabilised && axis1 > axis2) continue;
      SCOPED_TRACE(::testing::Message() << "method " << int(method) << ", axes " << axis1 << axis2);
      FivePointProblem problem(Uneven, axis1, axis2);
      // Conjugate gradients need a symmetric matrix. The stabilised method does not, but it knows
      // no mask.
      problem.Vary(method == Method::Gradients, !stabilised);
      // The stabilised method prints its residual and iteration count even when it succeeds; the
      // others are silent.
      EXPECT_EQ(problem.Screen(method).empty(), !stabilised);
      problem.ExpectSolved(2e-4f);
    }
}

TEST(IterativeSolvers, OnlyLineIterationSolvesForMaskedCells) {
  for (const Method method : {Method::Gradients, Method::Lines, Method::Stone}) {
    FivePointProblem problem(Uneven, 1, 0);
    // Complete is not called again, so the masked cell keeps its first guess of zero, far from the
    // known value between 1 and 2.
    problem.Mask(0, 5, 2) = 2;
    problem.Solve(method);
    EXPECT_NEAR(problem.Phi(0, 5, 2), method == Method::Lines ? problem.Known(0, 5, 2) : 0, 1e-3);
  }
}

TEST(IterativeSolvers, EachPlaneIsSolvedByItself) {
  for (const Method method : Methods) {
    FivePointProblem together(Uneven, 0, 1), apart(Uneven, 0, 1);
    // Both draw from the same seed and so hold the same system.
    for (auto* problem : {&together, &apart}) problem->Vary(true, true);
    // Later iterations would make up for whatever the plane before has left behind.
    const Settings once{.MaxIterations = 1, .Tolerance = 2};
    together.Screen(method, once);
    for (int k = Uneven[2].Lower; k <= Uneven[2].Upper; ++k) {
      // Narrows what Solve passes on, while the arrays keep their full size. The results must
      // agree to the last bit.
      apart.Window[2] = {k, k};
      apart.Screen(method, once);
    }
    EXPECT_TRUE(std::ranges::equal(together.Phi, apart.Phi)) << int(method);
  }
}

TEST(IterativeSolvers, APlaneThatIsSolvedToSinglePrecisionHasConverged) {
  // Each of the 20 planes is one cell wide, so it is a single line, which line iteration solves
  // directly.
  FivePointProblem line({{{1, 9}, {1, 1}, {1, 20}}}, 0, 1);
  line.Vary(false, false);
  EXPECT_TRUE(line.Converges(Method::Lines, {.MaxIterations = 1}));

  // The first iteration leaves too little for the tolerance to be met.
  FivePointProblem dominant(Square, 0, 1);
  dominant.Centre.Fill(40);
  dominant.Complete();
  EXPECT_TRUE(dominant.Converges(Method::Lines, {}));

  FivePointProblem solved(Square, 0, 1);
  for (float& value : solved.Known) value /= 1000;
  solved.Complete();
  // Complete has set the cells to zero. With the solution put back as the first guess, the
  // residual is nothing but rounding and cannot be made much smaller.
  std::ranges::copy(solved.Known, solved.Phi.begin());
  for (const Method method : Methods) EXPECT_TRUE(solved.Converges(method, {})) << int(method);
}

TEST(IterativeSolvers, OneHeavyEquationDoesNotHideTheOthers) {
  FivePointProblem problem(Square, 0, 1);
  // The right-hand side of this cell is 1e10, so a tolerance of 1e-5 of the total would be 1e5,
  // more than all the other equations together.
  problem.Isolate({8, 8, 1}, 1e10);
  problem.Known(8, 8, 1) = 1;
  problem.Complete();
  problem.Solve(Method::Lines);
  problem.ExpectSolved(2e-4f);
}

TEST(IterativeSolvers, AnUpdatedResidualIsNotTrustedOnceItHasDrifted) {
  FivePointProblem advection({{{1, 160}, {1, 160}, {1, 1}}}, 0, 1);
  advection.Centre.Fill(8);
  // The neighbours behind weigh three times those in front, which makes the matrix far from
  // symmetric.
  for (auto* back : {&advection.Back1, &advection.Back2}) back->Fill(-3);
  advection.Source.Fill(1);
  advection.Phi.Fill(0);
  advection.Screen(Method::Stabilised, {.Alpha = 0});
  // An average of 1e-4 for each of the 25600 cells, measured on the solution itself.
  EXPECT_LT(advection.Residual(), 1e-4 * advection.Source.Size());

  FivePointProblem distant(Square, 0, 1);
  // Changes the inner cells and leaves the boundary values alone. Floats near 1e6 are 0.0625
  // apart, far more than the tolerance of 1e-3, so rounding in the first steps matters.
  distant.Phi.Section(Square).ForEach([](float& guess) { guess = 1e6; });
  distant.Solve(Method::Gradients, {.Tolerance = 1e-3f, .Normalise = false});
  distant.ExpectSolved(2e-4f);
}

// A wrong preconditioner or search direction still finds the solution, only more slowly.
TEST(IterativeSolvers, ConjugateDirectionsSolveTheLaplacianInFewIterations) {
  FivePointProblem laplacian(Square, 0, 1);
  EXPECT_TRUE(laplacian.Converges(Method::Gradients, {.MaxIterations = 14}));
  EXPECT_TRUE(laplacian.Converges(Method::Stabilised, {.MaxIterations = 9, .Alpha = 0}));
}

TEST(IterativeSolvers, TheFirstIterateIsThatOfTheMethod) {
  // Worked out apart from the library, in higher precision.
  const struct {
    Method method;
    float phi[6];
  } cases[] = {
      {Method::Lines, {0.3817168f, 0.4991123f, 0.4773991f, 0.4716879f, 0.6283532f, 0.5861130f}},
      {Method::Stone, {0.4014510f, 0.5132305f, 0.4683472f, 0.4655851f, 0.6153725f, 0.5779509f}},
      {Method::Stabilised,
       {0.4067587f, 0.5341920f, 0.4955656f, 0.4831358f, 0.6448622f, 0.5975587f}},
  };
  for (const auto& c : cases) {
    FivePointProblem problem({{{1, 3}, {1, 2}, {1, 1}}}, 0, 1);
    // With Back1 still at -1, the four neighbours now have different coefficients, so exchanging
    // any two of them changes the result.
    problem.Front1.Fill(-0.5f);
    problem.Back2.Fill(-1.5f);
    problem.Front2.Fill(-0.75f);
    problem.Source.Fill(1);
    // This clears the boundary values too, so the known solution plays no part.
    problem.Phi.Fill(0);
    problem.Screen(c.method, {.MaxIterations = 1, .Tolerance = 2, .Alpha = 0.5f});
    for (int n = 0; n < 6; ++n)
      EXPECT_NEAR(problem.Phi(1 + n % 3, 1 + n / 3, 1), c.phi[n], 5e-7)
          << int(c.method) << ", " << n;
  }
}

TEST(IterativeSolvers, TheToleranceIsAbsoluteUnlessNormalised) {
  FivePointProblem problem(Square, 0, 1);
  // A solution a thousand times larger has residuals a thousand times larger, out of reach of an
  // absolute 0.5 in four iterations but not of a relative one. With the default of 200 iterations
  // the absolute one is met too.
  for (float& value : problem.Known) value *= 1000;
  problem.Complete();
  for (const Method method : {Method::Gradients, Method::Stabilised}) {
    EXPECT_TRUE(problem.Converges(method, {.MaxIterations = 4, .Tolerance = 0.5f}));
    EXPECT_FALSE(
        problem.Converges(method, {.MaxIterations = 4, .Tolerance = 0.5f, .Normalise = false}));
    EXPECT_TRUE(problem.Converges(method, {.Tolerance = 0.5f, .Normalise = false}));
  }
}

TEST(IterativeSolvers, NothingToSolveTakesOneIteration) {
  for (const Method method : Methods) {
    FivePointProblem solved(Uneven, 0, 1);
    // The right-hand side, the boundary and the first guess are all zero, so a normalised residual
    // would be zero over zero unless the solver guards against it.
    solved.Known.Fill(0);
    solved.Complete();
    solved.Screen(method, {.MaxIterations = 1});
    solved.ExpectSolved(0);
    // The residual must be below the tolerance, not equal to it, so a tolerance of zero is never
    // met.
    EXPECT_FALSE(solved.Converges(method, {.Tolerance = 0}));
    for (int axis = 0; axis < 3; ++axis) {
      FivePointProblem empty(Uneven, 0, 1);
      // An upper bound below the lower leaves no cells along this axis, while the arrays keep
      // their size.
      empty.Window[axis] = {4, 3};
      const auto before = Array<float, 3>::CopyOf(empty.Phi);
      empty.Screen(method, {.MaxIterations = 1});
      EXPECT_TRUE(std::ranges::equal(empty.Phi, before));
    }
  }
}

TEST(IterativeSolvers, StopWithTheirLineWhenAPlaneDoesNotConverge) {
  const struct {
    Method method;
    const char* screen;
  } cases[] = {
      {Method::Gradients, " Solution not converging.\n"},
      {Method::Lines, " Solution not converging.\n"},
      {Method::Stone, " Solution not converging in the specified number of iterations.\n"},
      {Method::Stabilised,
       " ERR - NH MODEL - Solution not converging to specified value.\n - Residual : "},
  };
  for (const auto& c : cases) {
    FivePointProblem problem(Uneven, 0, 1);
    // No iterations at all, and too few for the tolerance.
    for (const int allowed : {0, 2})
      EXPECT_STOP(problem.Solve(c.method, {.MaxIterations = allowed}), "", c.screen);
    // The bad value sits in the last plane, after five that converge. A comparison with NAN is
    // false, so the test must ask whether the residual is small enough, not whether it is too
    // large.
    problem.Source(0, 5, 5) = NAN;
    EXPECT_STOP(problem.Solve(c.method), "", c.screen);
    if (c.method == Method::Gradients) continue;  // It alone never looks at a masked cell.

    // A zero pivot that the residual does not show: all else is solved already, or is masked.
    FivePointProblem dry(Square, 0, 1);
    dry.Isolate({2, 2, 1}, 0);
    dry.Mask(2, 2, 1) = 0;
    // Line iteration solves for masked cells as well, so the zero pivot is still met.
    if (c.method == Method::Lines) dry.Mask.Fill(0);
    dry.Source.Fill(0);
    // A constant field, boundary included, satisfies the Laplacian with a zero right-hand side: 4
    // * 10 - 4 * 10 = 0.
    dry.Phi.Fill(10);
    EXPECT_STOP(dry.Solve(c.method), "", c.screen);
  }
}

TEST(IterativeSolvers, StopOnDirectionsThatAreNotTheThreeAxes) {
  FivePointProblem problem(Uneven, 0, 1);
  // Two directions now share an axis and none runs across the planes.
  problem.D3 = problem.D1;
  EXPECT_STOP(problem.Solve(Method::Gradients), "CGS2D - ModuleFunctions - ERR01");
  // The right axis with the wrong sign. Solve turns this into orientation 3 for the stabilised
  // method.
  problem.D3 = {0, 0, -1};
  EXPECT_STOP(problem.Solve(Method::Lines), "LISolve - ModuleFunctions - ERR01");
  EXPECT_STOP(problem.Solve(Method::Stone), "SIPSol - ModuleFunctions - ERR01");
  EXPECT_STOP(problem.Solve(Method::Stabilised), "BICGStab2D - ModuleFunctions - ERR01");
}

TEST(IterativeSolvers, StabilisedReportsTheRawResidualAndOneIterationLessPerPlane) {
  // On hundreds of draws of these Laplacians, one iteration left more than 5 % of a plane's first
  // residual and two left less than 1.2 %: every plane takes two.
  FivePointProblem problem(Uneven, 0, 1);
  // The tolerance lies between those two shares, at 2.5 %.
  const auto lines = Lines(problem.Screen(Method::Stabilised, {.Tolerance = 0.025f}));
  ASSERT_EQ(lines.size(), 2u);
  const double residual = problem.Residual();
  EXPECT_NEAR(std::stod(lines[0].substr(lines[0].find(':') + 1)), residual, 0.01 * residual);
  // Six planes of two iterations each, with one left out of the count for each: 6 * (2 - 1) = 6.
  EXPECT_EQ(lines[1], " - NH MODEL - Number of iterations :        6");

  // The sums start afresh with every call.
  problem.Window[2] = {1, 0};
  EXPECT_EQ(problem.Screen(Method::Stabilised),
            " - NH MODEL - Global Residual :  0.00000E+00\n"
            " - NH MODEL - Number of iterations :        0\n");
}

}  // namespace
}  // namespace korva::test
