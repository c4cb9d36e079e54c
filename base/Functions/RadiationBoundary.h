// An open boundary that lets waves out and relaxes towards a reference.
#pragma once

#include <optional>

#include "platform/Array.h"

namespace korva {

/// Speeds are in cells per time step, times in the unit of the time step. The normal speed is
/// positive outwards, the tangential one along (dj, di).
struct RadiationOptions {
  float IncomingRelaxationTime = 25920000.0f;  ///< 300 days, in seconds.
  float OutgoingRelaxationTime = 25920000.0f;
  float AddedNormalSpeed = 0;
  /// With `UseImposedSpeed`, the speeds are this scale times the two factors, without limit.
  float ImposedSpeed = 0, ImposedNormalFactor = 0, ImposedTangentialFactor = 0;
  bool UseImposedSpeed = false;
  bool NormalOnly = false;  ///< Leaves out the transport along the boundary.
  bool Explicit = false;
  /// Receive the speeds used, both 0 for an incoming wave. The normal one is in quarter cells.
  float *NormalSpeed = nullptr, *TangentialSpeed = nullptr;
  float* BoundaryValue = nullptr;  ///< Receives the new value.
};

/// Advances the boundary cell (i, j, k) of `NewField` by a radiation condition (Orlanski 1976) with
/// oblique phase speeds, each estimated from the interior and limited to `MaxSpeed`. The interior
/// of `NewField` is already at the new time, and `OldField` one step behind; its boundary cell
/// receives the value that is replaced. An absent `Reference` is 0.
///
/// (di, dj) leads from the boundary into the interior, or away from it with `InteriorIsBehind`;
/// anything but one step along i or j stops the run. Three interior cells, and the first one's two
/// neighbours along the boundary, must lie inside the arrays. A side of the cell is used only if
/// the next three cells of the first interior row are inside the window and not 0 in `Map`.
void OrlanskiCelerity2D(View<float, 3> NewField, View<float, 3> OldField,
                        std::optional<View<const float, 3>> Reference, View<const int, 3> Map,
                        int ILB, int IUB, int JLB, int JUB, int di, int dj, int i, int j, int k,
                        bool InteriorIsBehind, float MaxSpeed, float DT,
                        const RadiationOptions& Options = {});

}  // namespace korva
