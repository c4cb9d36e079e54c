// The walks over faces and lines that advection and diffusion share. Private to the module.
#pragma once

#include <array>

#include "base/Functions/WindowLoop.h"
#include "base/ModuleGlobalData.h"
#include "platform/Array.h"

namespace korva::transport {

template <class... Views>
void NumberFrom(int lower, Views&... views) {
  ((views = views.Renumbered(lower)), ...);
}

/// A cell beyond the ends of the line is not computed.
inline bool IsComputed(View<const int, 1> map, int cell) {
  return cell >= map.Lower(0) && cell <= map.Upper(0) && map(cell) == 1;
}

/// Calls `visit(n)` for the faces from `first` to `last` whose cells n-1 and n are both computed.
template <class Visit>
void ForEachFace(int first, int last, View<const int, 1> map, Visit visit) {
  for (int n = first; n <= last; ++n)
    if (IsComputed(map, n - 1) && IsComputed(map, n)) visit(n);
}

/// What the lines along one axis have of their own.
template <int LengthsRank>
struct Direction {
  bool Wanted;
  View<const float, LengthsRank> Lengths;  ///< The horizontal ones are the same in every layer.
  View<const int, 3> Map;
  View<const double, 3> FaceRates;  ///< Fluxes, or coefficients of diffusion.
  float Theta;
};

/// What the lines of all directions share.
struct Cells {
  IndexWindow Window;
  float DT;
  View<const float, 3> Values;
  View<const double, 3> Volumes;
  View<float, 3> Ti;
  View<double, 3> E;
  View<float, 3> D, F;
};

/// Calls `visit(axis, theta, line...)` for every line of the window along `axis`, where `line...`
/// are the twelve arguments with which both one-dimensional routines begin.
template <int LengthsRank, class Visit>
void ForEachLineAlong(int axis, const Direction<LengthsRank>& direction, const Cells& cells,
                      Visit visit) {
  if (!direction.Wanted) return;
  Box<3> box = BoxOf<3>(cells.Window);
  const Bounds faces = box[axis];
  box[axis] = {0, 0};
  const auto [is, js, ks] = box;
  const IndexWindow starts{is.Lower, is.Upper, js.Lower, js.Upper, ks.Lower, ks.Upper};

  ForEachCell(starts, [&](int i, int j, int k) {
    const auto line = [&]<class T, int Rank>(View<T, Rank> field) {
      if constexpr (Rank == 2)
        return field.Renumbered(0).Line(axis, {i, j});
      else
        return field.Renumbered(0).Line(axis, {i, j, k});
    };
    // The window counts from 0, a line from 1.
    visit(axis, direction.Theta, faces.Lower + 1, faces.Upper + 1, cells.DT,
          line(direction.Lengths), line(cells.Values), line(direction.FaceRates),
          line(cells.Volumes), line(direction.Map), line(cells.Ti), line(cells.E), line(cells.D),
          line(cells.F));
  });
}

/// The same along j, then i, then k.
template <class Visit>
void ForEachLine(const Cells& cells, const Direction<2>& alongJ, const Direction<2>& alongI,
                 const Direction<3>& alongK, Visit visit) {
  ForEachLineAlong(AxisJ, alongJ, cells, visit);
  ForEachLineAlong(AxisI, alongI, cells, visit);
  ForEachLineAlong(AxisK, alongK, cells, visit);
}

}  // namespace korva::transport
