// The one loop over the cells of a window. Private to the module.
#pragma once

#include <optional>

#include "base/ModuleGlobalData.h"
#include "platform/Array.h"

namespace korva {

/// Calls `visit(i, j)` for every cell of the window, i varying fastest.
template <class Visit>
void ForEachCell(IndexWindow2D window, Visit visit) {
  for (int j = window.JLB; j <= window.JUB; ++j)
    for (int i = window.ILB; i <= window.IUB; ++i) visit(i, j);
}

/// Calls `visit(i, j, k)` for every cell of the window, i varying fastest.
template <class Visit>
void ForEachCell(IndexWindow window, Visit visit) {
  const IndexWindow2D layer{window.ILB, window.IUB, window.JLB, window.JUB};
  for (int k = window.KLB; k <= window.KUB; ++k)
    ForEachCell(layer, [&](int i, int j) { visit(i, j, k); });
}

/// The same for the cells whose mask value is exactly 1; for all of them when there is no mask.
template <class Window, int Rank, class Visit>
void ForEachCell(Window window, const std::optional<View<const int, Rank>>& mask, Visit visit) {
  if (!mask) return ForEachCell(window, visit);
  ForEachCell(window, [&, map = *mask](auto... cell) {
    if (map(cell...) == 1) visit(cell...);
  });
}

}  // namespace korva
