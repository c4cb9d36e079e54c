// Linear interpolation between two instants, and extrapolation beyond them.
//
// The run stops when `Time1` equals `Time2`, or when an instant is not normalised. Time differences
// are held in single precision, which loses whole seconds beyond 194 days.
#pragma once

#include <optional>

#include "base/ModuleGlobalData.h"
#include "base/ModuleTime.h"
#include "platform/Array.h"

namespace korva {

void InterpolateValueInTime(const TimeInstant& ActualTime, const TimeInstant& Time1, float Value1,
                            const TimeInstant& Time2, float Value2, float& Value);

/// Set the cells of `MatrixOut` that lie in the window and, if there is a mask, have 1 in it.
void InterpolateMatrix2DInTime(const TimeInstant& ActualTime, IndexWindow2D Window,
                               const TimeInstant& Time1, View<const float, 2> Matrix1,
                               const TimeInstant& Time2, View<const float, 2> Matrix2,
                               View<float, 2> MatrixOut,
                               std::optional<View<const int, 2>> MapMatrix = {});
void InterpolateMatrix3DInTime(const TimeInstant& ActualTime, IndexWindow Window,
                               const TimeInstant& Time1, View<const float, 3> Matrix1,
                               const TimeInstant& Time2, View<const float, 3> Matrix2,
                               View<float, 3> MatrixOut,
                               std::optional<View<const int, 3>> MapMatrix = {});

}  // namespace korva
