/*
 * Checks the solvers for tridiagonal systems by going backwards: a solution is chosen, the
 * right-hand side is built from it, and the routine must find the solution again. The
 * three-dimensional tests do this with random systems on many lines, the others with four fixed
 * rows. Coefficients outside the system are NaN and results outside it hold a marker, so that a
 * stray read or write shows in the comparison.
 */
#include <array>
#include <cmath>
#include <functional>
#include <random>

#include "base/ModuleFunctions.h"
#include "tests/support/Draws.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

constexpr float Untouched = -77;

/// Diagonally dominant systems along `axis` on the cells of `solved`, made from a known solution.
/// Whatever must have no effect is NaN.
struct ThomasField {
  ThomasField(int axis, const Box<3>& solved) {
    // The constructor later leaves D in the first row of a line and F in the last as NaN, since
    // they would multiply cells beyond the line.
    for (auto* field : {&D, &F, &Ti}) field->Fill(NAN);
    E.Fill(NAN);
    X.Fill(Untouched);
    Expected.Fill(Untouched);
    // The default seed makes each field the same in every run.
    std::minstd_rand random;
    const auto between = [&] { return static_cast<float>(Uniform(random, -1, 1)); };
    Expected.Section(solved).ForEach([&](float& value) { value = between(); });
    const int di = axis == 0, dj = axis == 1, dk = axis == 2;
    for (int k = solved[2].Lower; k <= solved[2].Upper; ++k)
      for (int j = solved[1].Lower; j <= solved[1].Upper; ++j)
        for (int i = solved[0].Lower; i <= solved[0].Upper; ++i) {
          const int n = std::array{i, j, k}[axis];
          // The diagonal lies between 3 and 5, while D and F together reach at most 2 in size, so
          // elimination without exchanging rows meets no small pivot.
          E(i, j, k) = 4 + between();
          Ti(i, j, k) = E(i, j, k) * Expected(i, j, k);
          if (n > solved[axis].Lower) {
            D(i, j, k) = between();
            Ti(i, j, k) += D(i, j, k) * Expected(i - di, j - dj, k - dk);
          }
          if (n < solved[axis].Upper) {
            F(i, j, k) = between();
            Ti(i, j, k) += F(i, j, k) * Expected(i + di, j + dj, k + dk);
          }
        }
  }

  /// Calls a three-dimensional routine with these integers and work arrays.
  template <class Routine, class Work, class... Integers>
  void Solve(Routine routine, Work (&work)[2], Integers... integers) {
    routine(integers..., D, E, F, Ti, X, work[0], work[1]);
  }

  void SolveLayer(int k, int outerMin, int outerMax, int lineMin, int lineMax, int di, int dj) {
    THOMAS_2D(outerMin, outerMax, lineMin, lineMax, di, dj, D.Slice(2, k), E.Slice(2, k),
              F.Slice(2, k), Ti.Slice(2, k), X.Slice(2, k), Shared[0], Shared[1]);
  }

  using Field = Array<float, 3>;
  static constexpr Box<3> Shape{{{-2, 6}, {-1, 7}, {0, 8}}};
  Field D = Field::Over(Shape), F = Field::Over(Shape), Ti = Field::Over(Shape);
  Field X = Field::Over(Shape), Expected = Field::Over(Shape);
  Array<double, 3> E = Array<double, 3>::Over(Shape);
  // The longest line has rows 1 to 6, and this pair serves one line after another. The pair below
  // has a column for each value, 2 to 4, of the outer axis.
  Array<double, 1> Shared[2] = {Array<double, 1>({1, 6}), Array<double, 1>({1, 6})};
  Array<double, 2> Own[2] = {{{1, 6}, {2, 4}}, {{1, 6}, {2, 4}}};
};

TEST(Thomas, TheArraysMayDifferInShape) {
  const Box<3> solved{{{-1, 3}, {2, 4}, {1, 6}}};
  // Each round cuts one of the arrays down to the solved cells and leaves the others with their
  // border, so an offset taken from one array and used for another gives wrong results.
  for (int odd = 0; odd < 5; ++odd) {
    ThomasField field(2, solved);
    const auto cutIf = [&]<class T>(int which, Array<T, 3>& array) {
      if (which == odd) array = Array<T, 3>::CopyOf(array.Section(solved));
    };
    cutIf(0, field.D);
    cutIf(1, field.E);
    cutIf(2, field.F);
    cutIf(3, field.Ti);
    // Both are cut together, because the loop below compares them element by element in memory
    // order.
    for (auto* solution : {&field.X, &field.Expected}) cutIf(4, *solution);
    field.Solve(THOMASZ_NoOpenMP, field.Shared, -1, 3, 2, 4, 1, 5);
    for (int n = 0; n < field.X.Size(); ++n)
      ASSERT_NEAR(field.X.Data()[n], field.Expected.Data()[n], 1e-6) << odd << ", " << n;
  }
}

TEST(Thomas, EveryRoutineSolvesItsLinesAndWritesNothingElse) {
  // The lines end at `max` + 1; the other two axes run from -1 to 3 and from 2 to 4.
  for (const int max : {0, 5}) {
    const Bounds line{1, max + 1}, inner{-1, 3}, outer{2, 4};
    const Box<3> solved[] = {{line, inner, outer}, {inner, line, outer}, {inner, outer, line}};
    const auto layers = [&](ThomasField& f, int di, int dj) {
      for (int k = 2; k <= 4; ++k) f.SolveLayer(k, -1, 3, 1, max, di, dj);
    };
    const struct {
      int axis;
      std::function<void(ThomasField&)> solve;
    } cases[] = {
        {0, [&](auto& f) { layers(f, 1, 0); }},
        {1, [&](auto& f) { layers(f, 0, 1); }},
        // The dispatchers lead to the four routines that have their direction in their name.
        {0, [&](auto& f) { f.Solve(THOMAS_3D_NoOpenMP, f.Shared, -1, 3, 1, max, 2, 4, 1, 0); }},
        {1, [&](auto& f) { f.Solve(THOMAS_3D_NoOpenMP, f.Shared, -1, 3, 1, max, 2, 4, 0, 1); }},
        {0, [&](auto& f) { f.Solve(THOMAS_3D_OpenMP, f.Own, -1, 3, 1, max, 2, 4, 1, 0); }},
        {1, [&](auto& f) { f.Solve(THOMAS_3D_OpenMP, f.Own, -1, 3, 1, max, 2, 4, 0, 1); }},
        {2, [&](auto& f) { f.Solve(THOMASZ_NoOpenMP, f.Shared, -1, 3, 2, 4, 1, max); }},
        {2, [&](auto& f) { f.Solve(THOMASZ_OpenMP, f.Own, -1, 3, 2, 4, 1, max); }},
    };
    for (const auto& c : cases) {
      ThomasField field(c.axis, solved[c.axis]);
      c.solve(field);
      // Runs over the whole array and not just the solved box, so the marker around the box is
      // checked as well.
      for (int n = 0; n < field.X.Size(); ++n)
        ASSERT_NEAR(field.X.Data()[n], field.Expected.Data()[n], 1e-6)
            << "case " << &c - cases << ", max " << max << ", element " << n;
    }
  }
}

TEST(Thomas, StopsOnADirectionOrLineItCannotSolve) {
  ThomasField f(0, {{{1, 3}, {1, 3}, {2, 4}}});
  EXPECT_STOP(f.Solve(THOMAS_3D_NoOpenMP, f.Shared, 1, 3, 1, 2, 2, 4, 1, 1),
              "THOMAS_3D_NoOpenMP - Module Functions - ERR01");
  EXPECT_STOP(f.Solve(THOMAS_3D_OpenMP, f.Own, 1, 3, 1, 2, 2, 4, 0, 0),
              "THOMAS_3D_OpenMP - Module Functions - ERR01");
  // One of the two steps must be 1 and the other 0; both, neither or a negative one is refused.
  EXPECT_STOP(f.SolveLayer(2, 1, 3, 1, 2, -1, 0), "THOMAS_2D - ModuleFunctions - ERR01");
  EXPECT_STOP(f.SolveLayer(2, 1, 3, 2, 2, 1, 0), "THOMAS_2D - ModuleFunctions - ERR02");
  // The line would end at -1 + 1 = 0, before its first row.
  EXPECT_STOP(f.Solve(THOMASZ_NoOpenMP, f.Shared, 1, 3, 1, 3, 1, -1),
              "THOMASZ_NoOpenMP - ModuleFunctions - ERR02");
}

/// Rows -1 to 2, with the right-hand side still to be given.
struct TridagRows : ::testing::Test {
  template <class T>
  static View<T, 1> Rows(std::array<T, 4>& values) {
    return {values.data(), {{{-1, 2}}}};
  }

  void Plain(std::array<float, 4> ti, int first, int last) {
    Tridag(Rows(d), Rows(e), Rows(f), Rows(ti), Rows(x), Rows(work), first, last);
  }

  void Cyclic(float alpha, float beta, std::array<float, 4> ti, int first, int last) {
    // The scratch arrays start as NaN, so the routine must write each element before it reads it.
    std::array<double, 4> diagonal{NAN, NAN, NAN, NAN};
    std::array<float, 4> u{NAN, NAN, NAN, NAN}, z = u;
    Tridag_Cyclic(Rows(d), Rows(e), Rows(f), alpha, beta, Rows(ti), Rows(x), Rows(work),
                  Rows(diagonal), Rows(u), Rows(z), first, last);
  }

  void ExpectSolution(std::array<float, 4> expected) {
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(x[n], expected[n], 2e-6) << n;
    // Puts the marker back, so that the next solve in the same test cannot pass on old results.
    x.fill(Untouched);
  }

  // The solution 1, 2, 3, 4 gives the full right-hand side: 5 + 4 = 9, 1 + 12 - 3 = 10, -4 + 21 +
  // 4 = 21 and 9 + 32 = 41.
  std::array<float, 4> d{NAN, 1, -2, 3}, f{2, -1, 1, NAN};
  std::array<double, 4> e{5, 6, 7, 8}, work{};
  std::array<float, 4> x{Untouched, Untouched, Untouched, Untouched};
};

TEST_F(TridagRows, SolvesTheRowsAskedFor) {
  Plain({9, 10, 21, 41}, -1, 2);
  ExpectSolution({1, 2, 3, 4});
  // A last row before the first still solves the first row: 12 / 6 = 2.
  for (const int last : {0, -1}) {
    Plain({NAN, 12, NAN, NAN}, 0, last);
    ExpectSolution({Untouched, 2, Untouched, Untouched});
  }
}

TEST_F(TridagRows, CyclicAddsTheTwoCorners) {
  // The first row gains beta times the last unknown, -1 * 4, and the last row gains alpha times
  // the first, 2 * 1.
  Cyclic(2, -1, {9 - 4, 10, 21, 41 + 2}, -1, 2);
  ExpectSolution({1, 2, 3, 4});
  // With two rows the corners add to the off-diagonals: (6, -1 + 3) and (-2 + 1, 7).
  Cyclic(1, 3, {NAN, 18, 19, NAN}, 0, 1);
  ExpectSolution({Untouched, 2, 3, Untouched});
}

TEST_F(TridagRows, StopsOnAZeroPivotOrASingleCyclicRow) {
  EXPECT_STOP(Cyclic(1, 1, {}, 0, 0), "imax too small in cyclic");
  // The second pivot becomes 1 - 1 * 2 / 2 = 0 during elimination, while row 1 has a 0 on the
  // diagonal from the start. The two cases stop with different messages.
  e = {2, 1, 0, 8};
  EXPECT_STOP(Plain({}, -1, 0), "tridag failed");
  EXPECT_STOP(Plain({}, 1, 2), "tridag: rewrite equations");
}

}  // namespace
}  // namespace korva::test
