/*
 * Computes a synthetic bay from formulas and stores it in an HDF5 file. WriteSampleResults
 * describes each gridded field as a lambda over indices that start at 1; WritePlane and WriteBlock
 * evaluate it into a temporary array and write that to the place a Target names. The fixed grid
 * goes first, then one numbered set of fields per instant. Masks, temperature and layer faces all
 * build on the same depth lambda, so they agree on where the land is.
 */
#include "examples/SampleResults.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "base/ModuleHDF5.h"
#include "base/ModuleTime.h"

namespace korva {
namespace {

// Number stays empty for the grid data written once, and holds the instant n for what the time
// loop writes.
struct Target {
  std::string_view Group, Name, Units;
  std::optional<int> Number{};
};

template <class Value>
void WritePlane(int file, const Target& to, int ni, int nj, Value value) {
  const Array<float, 2> field({1, ni}, {1, nj});
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) field(i, j) = static_cast<float>(value(i, j));
  // The limits must be set anew before each write, because corner planes, cell planes and blocks
  // differ in size.
  HDF5SetLimits(file, {1, ni, 1, nj});
  HDF5WriteDataR4_2D(file, to.Group, to.Name, to.Units, field, to.Number);
}

template <class T, class Value>
void WriteBlock(const HDF5Writer<T, 3>& write, int file, const Target& to, int ni, int nj, int nk,
                Value value) {
  const Array<T, 3> field({1, ni}, {1, nj}, {1, nk});
  for (int k = 1; k <= nk; ++k)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) field(i, j, k) = static_cast<T>(value(i, j, k));
  HDF5SetLimits(file, {1, ni, 1, nj, 1, nk});
  write(file, to.Group, to.Name, to.Units, field, to.Number);
}

}  // namespace

void WriteSampleResults(const std::string& FileName, const SampleSize& Size, bool Complete) {
  const int ni = Size.CellsI, nj = Size.CellsJ, nk = Size.Layers;
  // Positive downward, negative on land. With 40 by 30 cells, i = 40 gives about -3.5 at j = 1 and
  // 35.2 at j = 30.
  const auto depth = [=](int i, int j) { return 40.0 * j / nj - 4 + 3 * std::sin(6.0 * i / ni); };
  const auto isWater = [&](int i, int j, int) { return depth(i, j) > 0; };

  int file = 0;
  ConstructHDF5(file, FileName, AccessCreate);
  WritePlane(file, {"/Grid", "Bathymetry", "m"}, ni, nj, depth);
  // Corners, hence one more than the cells each way. X grows with j and Y with i: 30 cells along j
  // span 0 to 15000.
  WritePlane(file, {"/Grid", "ConnectionX", "m"}, ni + 1, nj + 1,
             [](int, int j) { return 500 * (j - 1); });
  WritePlane(file, {"/Grid", "ConnectionY", "m"}, ni + 1, nj + 1,
             [](int i, int) { return 500 * (i - 1); });
  WritePlane(file, {"/Grid", "Latitude", "deg"}, ni + 1, nj + 1,
             [](int i, int) { return 45 + 0.0045 * i; });
  WritePlane(file, {"/Grid", "Longitude", "deg"}, ni + 1, nj + 1,
             [](int, int j) { return 13 + 0.0064 * j; });
  WriteBlock(HDF5WriteDataI4_3D, file, {"/Grid", "WaterPoints3D", "-"}, ni, nj, nk, isWater);

  TimeInstant time{2010, 1, 1, 0, 0, 0};
  for (int n = 1; n <= Size.Instants; ++n, time = time + 3600) {
    const double phase = 2 * std::numbers::pi * n / 12.42;
    const auto level = [&](int, int j) { return 1.2 * std::sin(phase + 0.5 * j / nj); };
    // The level never exceeds 1.2, so a cell can pass only if its depth is positive: open cells
    // are always water cells.
    const auto isOpen = [&](int i, int j, int) { return depth(i, j) + level(i, j) > 1.2; };
    const auto temperature = [&](int i, int j, int k) {
      return isWater(i, j, k) ? 11 + 4.0 * k / nk + std::sin(phase + 0.07 * i) * std::cos(0.05 * j)
                              : NullReal;
    };
    // Depths of the faces between the layers, from the bed up to the surface.
    const auto face = [&](int i, int j, int k) {
      // For depth 10, level 1 and 8 layers, k = 1 gives 10, k = 5 gives 4.5 and k = 9 gives -1,
      // the surface.
      return depth(i, j) - (depth(i, j) + level(i, j)) * (k - 1) / nk;
    };

    const auto components = ComponentsOf(time);
    HDF5SetLimits(file, {1, 6});
    HDF5WriteDataR4_1D(file, "/Time", "Time", "YYYY/MM/DD HH:MM:SS",
                       {components.data(), {{{1, 6}}}}, n);
    WriteBlock(HDF5WriteDataI4_3D, file, {"/Grid/OpenPoints", "OpenPoints", "-", n}, ni, nj, nk,
               isOpen);
    WriteBlock(HDF5WriteDataR4_3D, file, {"/Results/temperature", "temperature", "degC", n}, ni, nj,
               nk, temperature);
    if (!Complete) continue;
    WriteBlock(HDF5WriteDataR4_3D, file, {"/Grid/VerticalZ", "Vertical", "m", n}, ni, nj, nk + 1,
               face);
    WritePlane(file, {"/Results/water level", "water level", "m", n}, ni, nj, level);
  }
  KillHDF5(file);
}

}  // namespace korva
