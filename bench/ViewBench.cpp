// What the array views cost: library routines against the same loops on raw pointers.
// Exits with 1 when a routine is too slow, or when the two do not give the same result.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>

#include "base/ModuleFunctions.h"

namespace korva {
namespace {

constexpr double LargestRatio = 1.2;
constexpr int Repeats = 15;
constexpr double CellsPerTiming = 1e7;

/// Arrays run from 0 to one beyond the window on every axis.
struct Grid {
  int NI, NJ, NK;

  Box<3> Shape() const { return {{{0, NI + 1}, {0, NJ + 1}, {0, NK + 1}}}; }
  std::ptrdiff_t Row() const { return NI + 2; }
  std::ptrdiff_t Layer() const { return Row() * (NJ + 2); }
};

// The raw loops are kept out of line, so that like the library they learn their sizes at run time.
// Clang has no noipa; noinline is the nearest it offers.
#ifdef __clang__
#define OUT_OF_LINE [[gnu::noinline]]
#else
#define OUT_OF_LINE [[gnu::noipa]]
#endif

OUT_OF_LINE void RawCopy(Grid grid, float* target, const float* source) {
  for (int k = 1; k <= grid.NK; ++k)
    for (int j = 1; j <= grid.NJ; ++j) {
      const std::ptrdiff_t row = j * grid.Row() + k * grid.Layer();
      for (int i = 1; i <= grid.NI; ++i) target[row + i] = source[row + i];
    }
}

/// One axis of the raw Thomas solver: the indices 1 to `Count`, `Stride` elements apart.
struct RawAxis {
  int Count;
  std::ptrdiff_t Stride;
};

OUT_OF_LINE void RawThomas(RawAxis line, RawAxis inner, RawAxis outer, const float* d,
                           const double* e, const float* f, const float* ti, float* x, double* g,
                           double* w) {
  for (int o = 1; o <= outer.Count; ++o)
    for (int m = 1; m <= inner.Count; ++m) {
      std::ptrdiff_t at = o * outer.Stride + m * inner.Stride + line.Stride;
      double latestW = w[1] = -f[at] / e[at];
      double latestG = g[1] = ti[at] / e[at];
      for (int n = 2; n <= line.Count; ++n) {
        at += line.Stride;
        const double pivot = e[at] + d[at] * latestW;
        latestW = w[n] = -f[at] / pivot;
        latestG = g[n] = (ti[at] - d[at] * latestG) / pivot;
      }
      float latestX = x[at] = static_cast<float>(latestG);
      for (int n = line.Count - 1; n >= 1; --n) {
        at -= line.Stride;
        latestX = x[at] = static_cast<float>(w[n] * latestX + g[n]);
      }
    }
}

using Action = std::function<void()>;

double CpuSecondsPerCall(const Action& action, int calls) {
  const std::clock_t start = std::clock();
  for (int call = 0; call < calls; ++call) action();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / calls;
}

/// Both actions write `result`, so that neither gains from where its memory lies.
bool Compare(const char* name, Grid grid, Array<float, 3>& result, const Action& library,
             const Action& raw) {
  result.Fill(0);
  library();
  const auto fromLibrary = Array<float, 3>::CopyOf(result);
  result.Fill(0);
  raw();
  const bool same = std::ranges::equal(result, fromLibrary);

  const int calls = 1 + static_cast<int>(CellsPerTiming / result.Size());
  double libraryTime = std::numeric_limits<double>::infinity(), rawTime = libraryTime;
  for (int repeat = 0; repeat < Repeats; ++repeat) {
    libraryTime = std::min(libraryTime, CpuSecondsPerCall(library, calls));
    rawTime = std::min(rawTime, CpuSecondsPerCall(raw, calls));
  }
  const double ratio = libraryTime / rawTime;
  const bool fast = ratio <= LargestRatio;
  std::printf("%-16s %4d x %3d x %2d %12.1f %12.1f %7.2f%s%s\n", name, grid.NI, grid.NJ, grid.NK,
              libraryTime * 1e6, rawTime * 1e6, ratio, fast ? "" : "  too slow",
              same ? "" : "  results differ");
  return fast && same;
}

bool Measure(Grid grid) {
  using Field = Array<float, 3>;
  auto d = Field::Over(grid.Shape()), f = Field::Over(grid.Shape());
  auto ti = Field::Over(grid.Shape()), x = Field::Over(grid.Shape());
  auto e = Array<double, 3>::Over(grid.Shape());
  d.Fill(-1);
  e.Fill(4);
  f.Fill(-2);
  int count = 0;
  for (float& value : ti) value = static_cast<float>(1 + count++ % 17);
  const int ni = grid.NI, nj = grid.NJ, nk = grid.NK;
  const Bounds longest{0, std::max({ni, nj, nk})};
  Array<double, 1> g(longest), w(longest);

  const RawAxis i{ni, 1}, j{nj, grid.Row()}, k{nk, grid.Layer()};
  const auto rawThomas = [&](RawAxis line, RawAxis inner, RawAxis outer) -> Action {
    return [&, line, inner, outer] {
      RawThomas(line, inner, outer, d.Data(), e.Data(), f.Data(), ti.Data(), x.Data(), g.Data(),
                w.Data());
    };
  };
  const struct {
    const char* Name;
    Action Library, Raw;
  } cases[] = {
      {"3-D copy",
       [&] {
         SetMatrixValues3D_R4_FromMatrix(x, {1, ni, 1, nj, 1, nk}, ti);
       },
       [&] { RawCopy(grid, x.Data(), ti.Data()); }},
      {"Thomas along i", [&] { THOMAS_3D_I1_J0(1, nj, 1, ni - 1, 1, nk, d, e, f, ti, x, g, w); },
       rawThomas(i, j, k)},
      {"Thomas along j", [&] { THOMAS_3D_I0_J1(1, ni, 1, nj - 1, 1, nk, d, e, f, ti, x, g, w); },
       rawThomas(j, i, k)},
      {"Thomas along k", [&] { THOMASZ_NoOpenMP(1, ni, 1, nj, 1, nk - 1, d, e, f, ti, x, g, w); },
       rawThomas(k, i, j)},
  };
  bool passed = true;
  for (const auto& c : cases) passed &= Compare(c.Name, grid, x, c.Library, c.Raw);
  return passed;
}

}  // namespace
}  // namespace korva

int main() {
  std::printf("%-16s %15s %12s %12s %7s\n", "", "cells", "library, us", "raw, us", "ratio");
  // The small grid stays in the cache, where waiting for memory hides no overhead.
  const bool small = korva::Measure({40, 30, 10});
  const bool large = korva::Measure({200, 150, 40});
  return small && large ? 0 : 1;
}
