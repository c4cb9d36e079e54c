/*
 * Writes a constant, or another array's values, into the windowed cells of a 2-D or 3-D array. The
 * public functions fix the element type and the rank and hand over to one template, which walks
 * the window and asks its source for the value at a cell's indices. A constant is wrapped so that
 * it answers like a view, so filling and copying share one loop and one treatment of the mask.
 */
#include "base/Functions/FillCopy.h"

#include <algorithm>

#include "base/Functions/WindowLoop.h"

namespace korva {
namespace {

/// `source` gives the value for a cell's indices: a view, or `Everywhere`.
template <class T, int Rank, class Window, class Source>
void SetCells(View<T, Rank> target, Window window, Source source,
              const std::optional<View<const int, Rank>>& mask) {
  // Target and source get the same indices, so a copy cannot shift cells.
  ForEachCell(window, mask, [=](auto... cell) { target(cell...) = source(cell...); });
}

// The returned function takes any number of indices and ignores them, so one wrapper serves both
// ranks.
template <class T>
auto Everywhere(T value) {
  return [value](auto...) { return value; };
}

}  // namespace

// A call without a map passes the empty optional straight through. `Rank` is deduced from `Matrix`
// and from the optional alike, so the two cannot disagree.
void SetMatrixValues2D_I4_Constant(View<int, 2> Matrix, IndexWindow2D Window, int Value,
                                   std::optional<View<const int, 2>> MapMatrix) {
  SetCells(Matrix, Window, Everywhere(Value), MapMatrix);
}
void SetMatrixValues2D_R4_Constant(View<float, 2> Matrix, IndexWindow2D Window, float Value,
                                   std::optional<View<const int, 2>> MapMatrix) {
  SetCells(Matrix, Window, Everywhere(Value), MapMatrix);
}
void SetMatrixValues2D_R8_Constant(View<double, 2> Matrix, IndexWindow2D Window, double Value,
                                   std::optional<View<const int, 2>> MapMatrix) {
  SetCells(Matrix, Window, Everywhere(Value), MapMatrix);
}
void SetMatrixValues3D_I4_Constant(View<int, 3> Matrix, IndexWindow Window, int Value,
                                   std::optional<View<const int, 3>> MapMatrix) {
  SetCells(Matrix, Window, Everywhere(Value), MapMatrix);
}
void SetMatrixValues3D_R4_Constant(View<float, 3> Matrix, IndexWindow Window, float Value,
                                   std::optional<View<const int, 3>> MapMatrix) {
  SetCells(Matrix, Window, Everywhere(Value), MapMatrix);
}
void SetMatrixValues3D_R8_Constant(View<double, 3> Matrix, IndexWindow Window, double Value,
                                   std::optional<View<const int, 3>> MapMatrix) {
  SetCells(Matrix, Window, Everywhere(Value), MapMatrix);
}

// The view itself is the source here, since calling it with a cell's indices gives the value.
void SetMatrixValues2D_I4_FromMatrix(View<int, 2> Matrix, IndexWindow2D Window,
                                     View<const int, 2> SourceMatrix,
                                     std::optional<View<const int, 2>> MapMatrix) {
  SetCells(Matrix, Window, SourceMatrix, MapMatrix);
}
void SetMatrixValues2D_R4_FromMatrix(View<float, 2> Matrix, IndexWindow2D Window,
                                     View<const float, 2> SourceMatrix,
                                     std::optional<View<const int, 2>> MapMatrix) {
  SetCells(Matrix, Window, SourceMatrix, MapMatrix);
}
void SetMatrixValues2D_R8_FromMatrix(View<double, 2> Matrix, IndexWindow2D Window,
                                     View<const double, 2> SourceMatrix,
                                     std::optional<View<const int, 2>> MapMatrix) {
  SetCells(Matrix, Window, SourceMatrix, MapMatrix);
}
void SetMatrixValues3D_I4_FromMatrix(View<int, 3> Matrix, IndexWindow Window,
                                     View<const int, 3> SourceMatrix,
                                     std::optional<View<const int, 3>> MapMatrix) {
  SetCells(Matrix, Window, SourceMatrix, MapMatrix);
}
void SetMatrixValues3D_R4_FromMatrix(View<float, 3> Matrix, IndexWindow Window,
                                     View<const float, 3> SourceMatrix,
                                     std::optional<View<const int, 3>> MapMatrix) {
  SetCells(Matrix, Window, SourceMatrix, MapMatrix);
}
void SetMatrixValues3D_R8_FromMatrix(View<double, 3> Matrix, IndexWindow Window,
                                     View<const double, 3> SourceMatrix,
                                     std::optional<View<const int, 3>> MapMatrix) {
  SetCells(Matrix, Window, SourceMatrix, MapMatrix);
}

// Integer division drops the remainder: bounds 1 and 100 give 99 / 10 = 9. Bounds 1 and 8 give 0,
// which is raised to 1, as is the result for reversed bounds.
int Chunk_J(int JLB, int JUB) { return std::max((JUB - JLB) / 10, 1); }
// Bounds 1 and 10 give 9 / 3 = 3; bounds 1 and 3 give 2 / 3 = 0 and so 1.
int Chunk_K(int KLB, int KUB) { return std::max((KUB - KLB) / 3, 1); }

}  // namespace korva
