/*
 * Solves sets of independent tridiagonal systems along the i, j or k lines of a field, and single
 * systems held in plain vectors. The Thomas routines settle a direction and pack their arrays into
 * a LineSystems; SolveField cuts a 3D set into planes, and SolvePlane hands the lines of a plane
 * to SolveLine through accessors that count points from 1. Direction and line limits are checked
 * before the first line is solved. Tridag stands apart from that path, and Tridag_Cyclic runs it
 * twice and combines the results.
 */
#include "base/Functions/Tridiagonal.h"

#include <array>
#include <string>
#include <string_view>

#include "base/Functions/LineRecurrence.h"
#include "platform/Stop.h"

namespace korva {
namespace {

// Keeps the five arrays together so that one Slice cuts them all alike. The routines below fill it
// by position; D, F and Ti share a type, so a changed member order would still compile and mix up
// the coefficients.
template <int Rank>
struct LineSystems {
  View<const float, Rank> D;
  View<const double, Rank> E;
  View<const float, Rank> F, Ti;
  View<float, Rank> Solution;

  LineSystems<Rank - 1> Slice(int axis, int index) const {
    return {D.Slice(axis, index), E.Slice(axis, index), F.Slice(axis, index), Ti.Slice(axis, index),
            Solution.Slice(axis, index)};
  }
};

// The caller passes the stop text so that the message names the public routine.
int AxisOf(int di, int dj, std::string_view stopText) {
  if (di == 1 && dj == 0) return AxisI;
  if (di == 0 && dj == 1) return AxisJ;
  Stop(stopText);
}

/// The points of a line whose caller gave `limits` as `LineMin` and `LineMax`.
Bounds PointsOf(std::string_view routine, Bounds limits) {
  // An upper limit of 0 passes and leaves a line of one point; 10 gives the points 1 to 11.
  if (limits.Lower != 1 || limits.Upper < 0)
    Stop(std::string(routine) + " - ModuleFunctions - ERR02");
  return {1, limits.Upper + 1};
}

/// Solves the lines along `Axis` on which the other index lies in `lines`.
template <int Axis>
void SolvePlane(const LineSystems<2>& plane, Bounds lines, Bounds points, View<double, 1> workG,
                View<double, 1> workW) {
  if (lines.Extent() == 0) return;
  const Box<2> box = Axis == 0 ? Box<2>{points, lines} : Box<2>{lines, points};
  const auto d = plane.D.Section(box), f = plane.F.Section(box), ti = plane.Ti.Section(box);
  const auto e = plane.E.Section(box);
  const auto x = plane.Solution.Section(box);

  // Both branches below use this loop and differ only in where the strides come from. The lines
  // share WorkG and WorkW, so they must be solved one after another.
  const auto solveWith = [&](auto stridesOf) {
    for (std::ptrdiff_t line = 0; line < lines.Extent(); ++line) {
      const auto along = [&](const auto& field) {
        return [ line, first = field.Data(), strides = stridesOf(field) ](int n) -> auto& {
          return first[line * strides[1 - Axis] + (n - 1) * strides[Axis]];
        };
      };
      SolveLine({1, points.Upper}, along(d), along(e), along(f), along(ti), along(x), workG, workW);
    }
  };
  // Arrays of one shape, as they usually are, share one offset. Short lines gain a tenth by that.
  const auto own = [](const auto& field) { return std::array{field.Stride(0), field.Stride(1)}; };
  // Strides count elements, not bytes, so the double array E can match the float arrays.
  if (const auto shared = own(d);
      own(e) == shared && own(f) == shared && own(ti) == shared && own(x) == shared)
    solveWith([shared](const auto&) { return shared; });
  else
    solveWith(own);
}

/// i is the first axis of its plane; j is the second of a layer, and k of a vertical section.
auto PlaneSolver(int axis) { return axis == AxisI ? SolvePlane<0> : SolvePlane<1>; }

// The overloads let SolveField treat both kinds of work array alike: a 1D one is reused for every
// outer index, a 2D one yields the column of that index, which its second range must cover.
View<double, 1> WorkLine(View<double, 1> work, int /*outer*/) { return work; }
View<double, 1> WorkLine(View<double, 2> work, int outer) { return work.Slice(1, outer); }

/// `inner` and `outer` are the ranges of the two axes other than `axis`, in i, j, k order.
template <int WorkRank>
void SolveField(std::string_view routine, int axis, Bounds limits, Bounds inner, Bounds outer,
                const LineSystems<3>& field, View<double, WorkRank> workG,
                View<double, WorkRank> workW) {
  // Worked out ahead of the loop, so bad limits stop the run even when outer is empty.
  const Bounds points = PointsOf(routine, limits);
  // Lines along i or j are solved layer by layer in k; lines along k take j as the outer index,
  // which leaves planes of i and k.
  const int outerAxis = axis == AxisK ? AxisJ : AxisK;
  for (int n = outer.Lower; n <= outer.Upper; ++n)
    PlaneSolver(axis)(field.Slice(outerAxis, n), inner, points, WorkLine(workG, n),
                      WorkLine(workW, n));
}

}  // namespace

void THOMAS_2D(int OuterMin, int OuterMax, int LineMin, int LineMax, int di, int dj,
               View<const float, 2> D, View<const double, 2> E, View<const float, 2> F,
               View<const float, 2> Ti, View<float, 2> Solution, View<double, 1> WorkG,
               View<double, 1> WorkW) {
  const int axis = AxisOf(di, dj, "THOMAS_2D - ModuleFunctions - ERR01");
  PlaneSolver(axis)({D, E, F, Ti, Solution}, {OuterMin, OuterMax},
                    PointsOf("THOMAS_2D", {LineMin, LineMax}), WorkG, WorkW);
}

void THOMAS_3D_NoOpenMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                        int di, int dj, View<const float, 3> D, View<const double, 3> E,
                        View<const float, 3> F, View<const float, 3> Ti, View<float, 3> Solution,
                        View<double, 1> WorkG, View<double, 1> WorkW) {
  const int axis = AxisOf(di, dj, "THOMAS_3D_NoOpenMP - Module Functions - ERR01");
  // Both targets must keep the same parameter list. Bad line limits are reported under the name of
  // the chosen routine, not of this one.
  const auto solve = axis == AxisI ? THOMAS_3D_I1_J0 : THOMAS_3D_I0_J1;
  solve(OuterMin, OuterMax, LineMin, LineMax, KMin, KMax, D, E, F, Ti, Solution, WorkG, WorkW);
}

void THOMAS_3D_I0_J1(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                     View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                     View<const float, 3> Ti, View<float, 3> Solution, View<double, 1> WorkG,
                     View<double, 1> WorkW) {
  SolveField("THOMAS_3D_I0_J1", AxisJ, {LineMin, LineMax}, {OuterMin, OuterMax}, {KMin, KMax},
             {D, E, F, Ti, Solution}, WorkG, WorkW);
}

void THOMAS_3D_I1_J0(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                     View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                     View<const float, 3> Ti, View<float, 3> Solution, View<double, 1> WorkG,
                     View<double, 1> WorkW) {
  SolveField("THOMAS_3D_I1_J0", AxisI, {LineMin, LineMax}, {OuterMin, OuterMax}, {KMin, KMax},
             {D, E, F, Ti, Solution}, WorkG, WorkW);
}

void THOMASZ_NoOpenMP(int IMin, int IMax, int JMin, int JMax, int KMin, int KMax,
                      View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                      View<const float, 3> Ti, View<float, 3> Solution, View<double, 1> WorkG,
                      View<double, 1> WorkW) {
  // KMin and KMax are the line limits here, so KMin has to be 1 and the points reach KMax + 1.
  SolveField("THOMASZ_NoOpenMP", AxisK, {KMin, KMax}, {IMin, IMax}, {JMin, JMax},
             {D, E, F, Ti, Solution}, WorkG, WorkW);
}

void THOMAS_3D_OpenMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                      int di, int dj, View<const float, 3> D, View<const double, 3> E,
                      View<const float, 3> F, View<const float, 3> Ti, View<float, 3> Solution,
                      View<double, 2> WorkG, View<double, 2> WorkW) {
  const int axis = AxisOf(di, dj, "THOMAS_3D_OpenMP - Module Functions - ERR01");
  const auto solve = axis == AxisI ? THOMAS_3D_I1_J0_OMP : THOMAS_3D_I0_J1_OMP;
  solve(OuterMin, OuterMax, LineMin, LineMax, KMin, KMax, D, E, F, Ti, Solution, WorkG, WorkW);
}

void THOMAS_3D_I0_J1_OMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                         View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                         View<const float, 3> Ti, View<float, 3> Solution, View<double, 2> WorkG,
                         View<double, 2> WorkW) {
  SolveField("THOMAS_3D_I0_J1_OMP", AxisJ, {LineMin, LineMax}, {OuterMin, OuterMax}, {KMin, KMax},
             {D, E, F, Ti, Solution}, WorkG, WorkW);
}

void THOMAS_3D_I1_J0_OMP(int OuterMin, int OuterMax, int LineMin, int LineMax, int KMin, int KMax,
                         View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                         View<const float, 3> Ti, View<float, 3> Solution, View<double, 2> WorkG,
                         View<double, 2> WorkW) {
  SolveField("THOMAS_3D_I1_J0_OMP", AxisI, {LineMin, LineMax}, {OuterMin, OuterMax}, {KMin, KMax},
             {D, E, F, Ti, Solution}, WorkG, WorkW);
}

void THOMASZ_OpenMP(int IMin, int IMax, int JMin, int JMax, int KMin, int KMax,
                    View<const float, 3> D, View<const double, 3> E, View<const float, 3> F,
                    View<const float, 3> Ti, View<float, 3> Solution, View<double, 2> WorkG,
                    View<double, 2> WorkW) {
  // The outer loop runs over j, so the second range of the work arrays must cover JMin to JMax.
  SolveField("THOMASZ_OpenMP", AxisK, {KMin, KMax}, {IMin, IMax}, {JMin, JMax},
             {D, E, F, Ti, Solution}, WorkG, WorkW);
}

void Tridag(View<const float, 1> D, View<const double, 1> E, View<const float, 1> F,
            View<const float, 1> Ti, View<float, 1> Solution, View<double, 1> Work, int First,
            int Last) {
  double pivot = E(First);
  if (pivot == 0) Stop("tridag: rewrite equations");
  Solution(First) = static_cast<float>(Ti(First) / pivot);
  for (int n = First + 1; n <= Last; ++n) {
    // Needs the pivot of row n - 1, so it has to come before the pivot moves on to row n.
    Work(n) = F(n - 1) / pivot;
    // With E = 2, 2, F(1) = D(2) = 1 and Ti = 3, 3, row 1 gives 1.5, Work(2) is 0.5, the new pivot
    // is 1.5 and Solution(2) is (3 - 1.5) / 1.5 = 1.
    pivot = E(n) - D(n) * Work(n);
    if (pivot == 0) Stop("tridag failed");
    Solution(n) = static_cast<float>((Ti(n) - D(n) * Solution(n - 1)) / pivot);
  }
  // Solution(Last) is final already, so substitution starts one row above. In the example, row 1
  // becomes 1.5 - 0.5 * 1 = 1.
  for (int n = Last - 1; n >= First; --n)
    Solution(n) = static_cast<float>(Solution(n) - Work(n + 1) * Solution(n + 1));
}

void Tridag_Cyclic(View<const float, 1> D, View<const double, 1> E, View<const float, 1> F,
                   float Alpha, float Beta, View<const float, 1> Ti, View<float, 1> Solution,
                   View<double, 1> Work, View<double, 1> DiagWork, View<float, 1> UWork,
                   View<float, 1> ZWork, int First, int Last) {
  if (Last <= First) Stop("imax too small in cyclic");

  // The matrix is a plain tridiagonal one plus the outer product of u = (gamma, 0, ..., 0, Alpha)
  // and v = (1, 0, ..., 0, Beta / gamma).
  const float gamma = static_cast<float>(-E(First));
  for (int n = First + 1; n < Last; ++n) {
    DiagWork(n) = E(n);
    UWork(n) = 0;
  }
  // The outer product also adds gamma to the first diagonal entry and Alpha * Beta / gamma to the
  // last, so both are taken off here. With E = 4 and Alpha = Beta = 1, gamma is -4 and the entries
  // become 8 and 4.25. If E(First) is 0, this entry is 0 too and the first Tridag stops the run.
  DiagWork(First) = E(First) - gamma;
  DiagWork(Last) = E(Last) - Alpha * Beta / gamma;
  UWork(First) = gamma;
  UWork(Last) = Alpha;
  Tridag(D, DiagWork, F, Ti, Solution, Work, First, Last);
  // Work can be shared because the first call has finished with its factors.
  Tridag(D, DiagWork, F, UWork, ZWork, Work, First, Last);

  // This is v.y / (1 + v.z), with y in Solution and z in ZWork. It must be complete before the
  // loop below changes Solution(First) and Solution(Last).
  const float factor = (Solution(First) + Beta * Solution(Last) / gamma) /
                       (1 + ZWork(First) + Beta * ZWork(Last) / gamma);
  for (int n = First; n <= Last; ++n) Solution(n) -= factor * ZWork(n);
}

}  // namespace korva
