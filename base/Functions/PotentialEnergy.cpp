/*
 * Flattens the computed cells of a 3D window into lists numbered from 1, and sums over such lists.
 * Sorting and centre heights number the cells column by column but stage areas go layer by layer,
 * so entry n need not be the same cell in both. The stack method divides by `List`, which must
 * therefore be filled first.
 */
#include "base/Functions/PotentialEnergy.h"

#include <utility>

#include "base/Functions/WindowLoop.h"

namespace korva {
namespace {

/// Calls `visit(n, i, j, k)` for the computed cells, numbered from 1 with k varying fastest.
template <class Visit>
void ForEachInColumnOrder(const IndexWindow& window, View<const int, 3> map, Visit visit) {
  // Grows only on computed cells, so skipped ones leave no gaps in the lists.
  int n = 0;
  for (int i = window.ILB; i <= window.IUB; ++i)
    for (int j = window.JLB; j <= window.JUB; ++j)
      for (int k = window.KLB; k <= window.KUB; ++k)
        if (map(i, j, k) == 1) visit(++n, i, j, k);
}

}  // namespace

double CalcPotentialEnergy(int N, View<const float, 1> A, View<const float, 1> B,
                           View<const float, 1> C) {
  constexpr float gravity = 9.81f;
  double sum = 0;
  for (int n = 1; n <= N; ++n) sum += A(n) * B(n) * C(n);
  return gravity * sum;
}

int GetNumberWaterPoints3D(View<const int, 3> Map, const IndexWindow& Window) {
  int count = 0;
  ForEachCell(Window, std::optional{Map}, [&](int, int, int) { ++count; });
  return count;
}

void CalculateStageAreas(View<const float, 3> A, View<const float, 3> B, View<float, 1> Areas,
                         const IndexWindow& Window, View<const int, 3> Map) {
  int listed = 0;
  for (int layer = Window.KLB; layer <= Window.KUB; ++layer) {
    const IndexWindow cells{Window.ILB, Window.IUB, Window.JLB, Window.JUB, layer, layer};
    int count = 0;
    double area = 0;
    ForEachCell(cells, std::optional{Map}, [&](int i, int j, int k) {
      area += A(i, j, k) / B(i, j, k);
      ++count;
    });
    // Waits until the layer's sum is complete. Layers of 3 and 2 computed cells fill entries 1 to
    // 3 and 4 to 5; an empty layer writes nothing.
    for (; count > 0; --count) Areas(++listed) = static_cast<float>(area);
  }
}

void SortNumerically_3D(View<float, 1> List1, View<float, 1> List2, View<const float, 3> Field1,
                        View<const float, 3> Field2, const IndexWindow& Window,
                        View<const int, 3> Map) {
  List1 = List1.Renumbered(1);  // as Swap counts
  List2 = List2.Renumbered(1);
  ForEachInColumnOrder(Window, Map, [&](int n, int i, int j, int k) {
    List1(n) = Field1(i, j, k);
    List2(n) = Field2(i, j, k);
    // Insertion step: `n` is the visitor's own copy, so moving it down leaves the numbering
    // intact. Values 5, 7, 6 become 7, 5 and then 7, 6, 5.
    for (; n > 1 && List1(n) > List1(n - 1); --n) {
      Swap(List1, n, n - 1);
      Swap(List2, n, n - 1);
    }
  });
}

void DetermineCentreHeight_3D(View<float, 1> Out, View<const float, 3> Field,
                              const IndexWindow& Window, View<const int, 3> Map, int Method,
                              View<const float, 3> Field2, View<const float, 1> List) {
  if (Method == HeightsFromField) {
    ForEachInColumnOrder(Window, Map, [&](int n, int i, int j, int k) { Out(n) = Field(i, j, k); });
  } else if (Method == HeightsFromStack) {
    double top = 0;
    ForEachInColumnOrder(Window, Map, [&](int n, int i, int j, int k) {
      const float thickness = Field2(i, j, k) / List(n);
      // Thicknesses 2 and 4 give centres 1 and 4, and `top` ends at 6.
      Out(n) = static_cast<float>(top + thickness / 2);
      top += thickness;
    });
  }
}

void Swap(View<float, 1> List, int I, int J) {
  List = List.Renumbered(1);
  std::swap(List(I), List(J));
}

}  // namespace korva
