// Smoothing of the bottom.
#pragma once

#include "platform/Array.h"

namespace korva {

/// One round of limiting the slope parameter |H2 - H1| / (H1 + H2) of neighbouring cells to
/// `MaxSlope`; in the sum, a depth counts as at least 0.5. Depth moves from the deeper cell of a
/// pair to the shallower, so the total is kept. Mending one pair can steepen the next: repeat the
/// call until the slopes found are small enough.
///
/// The pairs are those of a cell with 2 <= i < `LastI` and 2 <= j < `LastJ` and its next neighbour
/// along j or i, both 1 in `Mask`. `Slopes` receives, at that cell, the parameter of its last pair
/// before it was mended (the pair along i, where there is one); elsewhere it is left as it is.
void SLPMin(View<float, 2> Depths, int LastI, int LastJ, float MaxSlope, View<const int, 2> Mask,
            View<float, 2> Slopes);

}  // namespace korva
