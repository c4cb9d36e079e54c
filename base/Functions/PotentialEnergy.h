// The potential energy of a body of water, and the lists of its cells from which it is summed.
//
// A cell is computed when its value in `Map` is 1. A list starts at index 1 and has room for every
// computed cell of the window. Whatever divides must not be 0.
#pragma once

#include "base/ModuleGlobalData.h"
#include "platform/Array.h"

namespace korva {

/// 9.81 times the sum of A B C over the entries 1 to `N`: joules, for densities, volumes and
/// heights in SI units. The factor and the terms have single precision, the sum double.
double CalcPotentialEnergy(int N, View<const float, 1> A, View<const float, 1> B,
                           View<const float, 1> C);

/// The number of computed cells in the window.
int GetNumberWaterPoints3D(View<const int, 3> Map, const IndexWindow& Window);

/// Lists the computed cells layer by layer, from `KLB` on, each with the sum of A / B over its
/// layer: the layer's area, for volumes and thicknesses.
void CalculateStageAreas(View<const float, 3> A, View<const float, 3> B, View<float, 1> Areas,
                         const IndexWindow& Window, View<const int, 3> Map);

/// Lists both fields in descending order of `Field1`. Equal values stay in column order, that is
/// with k varying fastest and i slowest. The time grows with the square of the number of cells.
void SortNumerically_3D(View<float, 1> List1, View<float, 1> List2, View<const float, 3> Field1,
                        View<const float, 3> Field2, const IndexWindow& Window,
                        View<const int, 3> Map);

// Methods of `DetermineCentreHeight_3D`; any other changes nothing.
inline constexpr int HeightsFromField = 1;  ///< The values of `Field`.
/// The centres of a stack, from height 0, of slabs whose thickness is `Field2` over their entry of
/// `List`: volume over area.
inline constexpr int HeightsFromStack = 2;

/// Lists a height for each computed cell, in column order. Reads only the arrays its method names.
void DetermineCentreHeight_3D(View<float, 1> Out, View<const float, 3> Field,
                              const IndexWindow& Window, View<const int, 3> Map, int Method,
                              View<const float, 3> Field2, View<const float, 1> List);

/// Exchanges two entries, counted from 1 whatever the bounds of the list.
void Swap(View<float, 1> List, int I, int J);

}  // namespace korva
