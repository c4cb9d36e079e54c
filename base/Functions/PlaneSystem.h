// A five-point system cut into planes, as the iterative solvers see it. Private to the module.
//
// The two directions of a plane are named for the loops that run along them, outer and inner.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "base/ModuleGlobalData.h"
#include "platform/Array.h"

namespace korva {

/// A cell of a plane, or a step between two: the indices left of i, j, k, in that order.
struct Cell {
  int A, B;

  Cell operator+(Cell step) const { return {A + step.A, B + step.B}; }
  Cell operator-(Cell step) const { return {A - step.A, B - step.B}; }
  Cell operator*(int count) const { return {A * count, B * count}; }
};

struct PlaneAxes {
  int Outer, Inner, Normal;
};

/// What all planes of a window have in common.
struct PlaneLayout {
  PlaneLayout(const IndexWindow& window, PlaneAxes axes)
      : NormalAxis(axes.Normal),
        NormalRange(BoxOf<3>(window)[axes.Normal]),
        OuterRange(BoxOf<3>(window)[axes.Outer]),
        InnerRange(BoxOf<3>(window)[axes.Inner]) {
    if (axes.Outer < axes.Inner) std::swap(Outer, Inner);
  }

  Cell At(int outer, int inner) const { return Outer * outer + Inner * inner; }

  /// The cells of a plane and a border of one cell around them.
  Box<2> Bordered() const {
    const Cell low = At(OuterRange.Lower - 1, InnerRange.Lower - 1);
    const Cell high = At(OuterRange.Upper + 1, InnerRange.Upper + 1);
    return {{{low.A, high.A}, {low.B, high.B}}};
  }

  template <class T>
  View<T, 1> InnerLine(View<T, 2> field, int outer) const {
    return field.Slice(Outer.A == 1 ? 0 : 1, outer);
  }

  template <class Visit>
  void ForAll(Visit visit) const {
    for (int outer = OuterRange.Lower; outer <= OuterRange.Upper; ++outer)
      for (int inner = InnerRange.Lower; inner <= InnerRange.Upper; ++inner)
        visit(At(outer, inner));
  }

  int NormalAxis;
  Bounds NormalRange, OuterRange, InnerRange;
  Cell Outer{0, 1}, Inner{1, 0};  ///< One step forward in each direction.
};

template <class T>
struct PlaneView : View<T, 2> {
  T& operator[](Cell cell) const { return (*this)(cell.A, cell.B); }
};

/// Work space for one plane. Its border stays zero, which spares the sweeps any test at the edges.
template <class T>
struct PlaneArray : Array<T, 2> {
  explicit PlaneArray(const PlaneLayout& layout)
      : Array<T, 2>(Array<T, 2>::Over(layout.Bordered())) {}

  T& operator[](Cell cell) const { return (*this)(cell.A, cell.B); }
};

/// The equations of one plane.
struct Plane : PlaneLayout {
  PlaneView<float> Phi;
  PlaneView<const double> Centre;
  PlaneView<const float> BackInner, FrontInner, BackOuter, FrontOuter, Source;
  std::optional<PlaneView<const int>> Mask;

  bool IsComputed(Cell p) const { return !Mask || (*Mask)[p] == 1; }

  template <class Visit>
  void ForComputed(Visit visit) const {
    ForAll([&](Cell p) {
      if (IsComputed(p)) visit(p);
    });
  }

  template <class Visit>
  void ForComputedBackwards(Visit visit) const {
    const Cell corners =
        At(OuterRange.Lower, InnerRange.Lower) + At(OuterRange.Upper, InnerRange.Upper);
    ForAll([&](Cell opposite) {
      if (const Cell p = corners - opposite; IsComputed(p)) visit(p);
    });
  }

  /// Row `p` of the matrix times `x`.
  template <class T>
  double Product(const PlaneArray<T>& x, Cell p) const {
    return double{BackInner[p]} * x[p - Inner] + double{FrontInner[p]} * x[p + Inner] +
           double{FrontOuter[p]} * x[p + Outer] + Centre[p] * x[p] +
           double{BackOuter[p]} * x[p - Outer];
  }

  float Residual(Cell p) const {
    return static_cast<float>(
        Source[p] - Centre[p] * Phi[p] - double{BackOuter[p]} * Phi[p - Outer] -
        double{FrontOuter[p]} * Phi[p + Outer] - double{BackInner[p]} * Phi[p - Inner] -
        double{FrontInner[p]} * Phi[p + Inner]);
  }

  /// Whether single precision can do no better in this cell: its residual is within `roundings`
  /// times epsilon of the summed magnitudes of its five terms.
  bool IsAtRoundingLevel(Cell p, double roundings) const {
    using Single = std::numeric_limits<float>;
    // Below the smallest normal number, the rounding error shrinks no further.
    const auto term = [&](double coefficient, Cell at) {
      return std::abs(coefficient) * std::max(std::abs(Phi[at]), Single::min());
    };
    const double terms = term(Centre[p], p) + term(BackOuter[p], p - Outer) +
                         term(FrontOuter[p], p + Outer) + term(BackInner[p], p - Inner) +
                         term(FrontInner[p], p + Inner);
    return std::isfinite(terms) && std::abs(Residual(p)) <= roundings * Single::epsilon() * terms;
  }

  /// The same of every computed cell. In a sum over the plane, one heavy equation would hide all
  /// others.
  bool IsAtRoundingLevel(double roundings) const {
    bool all = true;
    ForComputed([&](Cell p) { all = all && IsAtRoundingLevel(p, roundings); });
    return all;
  }

  /// The residual sum of those computed cells that are not at rounding level.
  double ResidualAboveRounding(double roundings) const {
    double sum = 0;
    ForComputed([&](Cell p) {
      if (!IsAtRoundingLevel(p, roundings)) sum += std::abs(Residual(p));
    });
    return sum;
  }

  /// Whether `Phi` is finite in every computed cell.
  bool IsFinite() const {
    bool all = true;
    ForComputed([&](Cell p) { all = all && std::isfinite(Phi[p]); });
    return all;
  }

  /// Stores the residuals of the computed cells, and returns the sum of their magnitudes.
  double StoreResiduals(PlaneArray<float>& residuals) const {
    double sum = 0;
    ForComputed([&](Cell p) {
      residuals[p] = Residual(p);
      sum += std::abs(residuals[p]);
    });
    return sum;
  }

  /// The same equations with every cell computed.
  Plane Unmasked() const {
    Plane plane = *this;
    plane.Mask.reset();
    return plane;
  }

  /// The same equations with the outer and the inner direction exchanged.
  Plane Transposed() const {
    Plane plane = *this;
    std::swap(plane.Outer, plane.Inner);
    std::swap(plane.OuterRange, plane.InnerRange);
    std::swap(plane.BackOuter, plane.BackInner);
    std::swap(plane.FrontOuter, plane.FrontInner);
    return plane;
  }
};

/// The caller's arrays. Without a mask every cell is computed.
struct FivePointSystem {
  View<float, 3> Phi;
  View<const double, 3> Centre;
  View<const float, 3> BackInner, FrontInner, BackOuter, FrontOuter, Source;
  std::optional<View<const int, 3>> Mask;
};

template <class Visit>
void ForEachPlane(const FivePointSystem& system, const PlaneLayout& layout, Visit visit) {
  for (int position = layout.NormalRange.Lower; position <= layout.NormalRange.Upper; ++position) {
    const auto cut = [&]<class T>(View<T, 3> field) {
      return PlaneView<T>{field.Slice(layout.NormalAxis, position)};
    };
    visit(Plane{layout, cut(system.Phi), cut(system.Centre), cut(system.BackInner),
                cut(system.FrontInner), cut(system.BackOuter), cut(system.FrontOuter),
                cut(system.Source), system.Mask ? std::optional(cut(*system.Mask)) : std::nullopt});
  }
}

}  // namespace korva
