// Filling and copying the part of an array that lies inside an index window.
//
// The window must lie inside every array of a call; an empty one changes nothing. With `MapMatrix`,
// only the cells where it is exactly 1 are written.
#pragma once

#include <optional>

#include "base/ModuleGlobalData.h"
#include "platform/Array.h"

namespace korva {

/// Set the cells of the window to `Value`.
void SetMatrixValues2D_I4_Constant(View<int, 2> Matrix, IndexWindow2D Window, int Value,
                                   std::optional<View<const int, 2>> MapMatrix = {});
void SetMatrixValues2D_R4_Constant(View<float, 2> Matrix, IndexWindow2D Window, float Value,
                                   std::optional<View<const int, 2>> MapMatrix = {});
void SetMatrixValues2D_R8_Constant(View<double, 2> Matrix, IndexWindow2D Window, double Value,
                                   std::optional<View<const int, 2>> MapMatrix = {});
void SetMatrixValues3D_I4_Constant(View<int, 3> Matrix, IndexWindow Window, int Value,
                                   std::optional<View<const int, 3>> MapMatrix = {});
void SetMatrixValues3D_R4_Constant(View<float, 3> Matrix, IndexWindow Window, float Value,
                                   std::optional<View<const int, 3>> MapMatrix = {});
void SetMatrixValues3D_R8_Constant(View<double, 3> Matrix, IndexWindow Window, double Value,
                                   std::optional<View<const int, 3>> MapMatrix = {});

/// Set the cells of the window to the cells of `SourceMatrix` that have the same indices.
void SetMatrixValues2D_I4_FromMatrix(View<int, 2> Matrix, IndexWindow2D Window,
                                     View<const int, 2> SourceMatrix,
                                     std::optional<View<const int, 2>> MapMatrix = {});
void SetMatrixValues2D_R4_FromMatrix(View<float, 2> Matrix, IndexWindow2D Window,
                                     View<const float, 2> SourceMatrix,
                                     std::optional<View<const int, 2>> MapMatrix = {});
void SetMatrixValues2D_R8_FromMatrix(View<double, 2> Matrix, IndexWindow2D Window,
                                     View<const double, 2> SourceMatrix,
                                     std::optional<View<const int, 2>> MapMatrix = {});
void SetMatrixValues3D_I4_FromMatrix(View<int, 3> Matrix, IndexWindow Window,
                                     View<const int, 3> SourceMatrix,
                                     std::optional<View<const int, 3>> MapMatrix = {});
void SetMatrixValues3D_R4_FromMatrix(View<float, 3> Matrix, IndexWindow Window,
                                     View<const float, 3> SourceMatrix,
                                     std::optional<View<const int, 3>> MapMatrix = {});
void SetMatrixValues3D_R8_FromMatrix(View<double, 3> Matrix, IndexWindow Window,
                                     View<const double, 3> SourceMatrix,
                                     std::optional<View<const int, 3>> MapMatrix = {});

/// How many rows, or layers, one worker takes when a loop over them is shared out: a tenth, or a
/// third, of the difference of the bounds, and at least 1.
int Chunk_J(int JLB, int JUB);
int Chunk_K(int KLB, int KUB);

}  // namespace korva
