/*
 * Interpolates a cell field to the face, edge or corner that the steps di, dj and dk point to,
 * falling back on fewer cells where neighbours hold no value. Both public functions call
 * Trilinear, which computes in extended precision and rounds once at the end.
 */
#include "base/Functions/CellInterpolation.h"

#include <cmath>

#include "base/ModuleGlobalData.h"

namespace korva {
namespace {

using Extended = long double;

/// The weight of a neighbour on the face that it shares with a cell, from their sizes.
Extended NeighbourWeight(Extended own, Extended neighbour) { return own / (own + neighbour); }

// Cell (i, j, k) itself is not tested, so it must hold a value.
template <class Real>
Real Trilinear(View<const Real, 3> field, View<const float, 2> widthJ, View<const float, 2> widthI,
               View<const float, 3> thickness, int i, int j, int k, int di, int dj, int dk) {
  if (di == 0 && dj == 0 && dk == 0) return field(i, j, k);
  const int i2 = i + di, j2 = j + dj, k2 = k + dk;
  const auto missing = [](auto... values) {
    // Anything above a hundredth of NullReal in magnitude counts as missing, whatever its sign.
    return ((std::abs(values / NullReal) > 0.01f) || ...);
  };
  const auto sum = [](Extended a, Extended b) { return a + b; };

  Extended towardI = 0, towardJ = 0, towardK = 0;
  // Widths 10 and 30 with di = 0 give 20 / (20 + 60) = 0.25, so the values 4 and 8 yield 5. A
  // missing neighbour leaves the weight at 0.
  if (dj != 0 && !missing(field(i, j2, k), field(i2, j2, k)))
    towardJ = NeighbourWeight(sum(widthJ(i, j), widthJ(i2, j)), sum(widthJ(i, j2), widthJ(i2, j2)));
  if (di != 0 && !missing(field(i2, j, k), field(i2, j2, k)))
    towardI = NeighbourWeight(sum(widthI(i, j), widthI(i, j2)), sum(widthI(i2, j), widthI(i2, j2)));

  const auto inLayer = [&](auto values, int layer) {
    return (1 - towardJ) * (1 - towardI) * values(i, j, layer) +
           towardI * (1 - towardJ) * values(i2, j, layer) +
           towardJ * (1 - towardI) * values(i, j2, layer) +
           towardJ * towardI * values(i2, j2, layer);
  };
  const auto missingBeside = [&](int layer) {
    return missing(field(i2, j, layer), field(i, j2, layer), field(i2, j2, layer));
  };
  // One missing cell in either layer keeps the result in layer k.
  if (dk != 0 && !missing(field(i, j, k2)) && !missingBeside(k) && !missingBeside(k2))
    towardK = NeighbourWeight(inLayer(thickness, k), inLayer(thickness, k2));

  return static_cast<Real>((1 - towardK) * inLayer(field, k) + towardK * inLayer(field, k2));
}

}  // namespace

float Interpolate3D_R4(View<const float, 3> Field, View<const float, 2> WidthJ,
                       View<const float, 2> WidthI, View<const float, 3> Thickness, int i, int j,
                       int k, int di, int dj, int dk) {
  return Trilinear(Field, WidthJ, WidthI, Thickness, i, j, k, di, dj, dk);
}

double Interpolate3D_R8(View<const double, 3> Field, View<const float, 2> WidthJ,
                        View<const float, 2> WidthI, View<const float, 3> Thickness, int i, int j,
                        int k, int di, int dj, int dk) {
  return Trilinear(Field, WidthJ, WidthI, Thickness, i, j, k, di, dj, dk);
}

}  // namespace korva
