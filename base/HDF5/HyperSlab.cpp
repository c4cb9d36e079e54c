/*
 * Reads a block of one dataset into the same positions of a caller's float array of one, two or
 * three dimensions. The entry function opens group and dataset, marks the block as a selection on
 * the file's dataspace, and passes both in a `Selection` to `ReadBlock`, which pairs that
 * selection with a memory space shaped like the block. Callers count positions from 1 with the
 * fastest dimension first, the library from 0 with the slowest first, so `SelectBlock` reverses
 * the order. Failures stop the run, except that an object not ready, or under `Flag` a dataset
 * that does not open, ends the call early.
 */
#include <algorithm>

#include "base/HDF5/Datasets.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Links.h"
#include "base/HDF5/Transfer.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

using namespace hdf5;

namespace {

/// The dataset, with a block selected.
struct Selection {
  // Name and identifiers are borrowed: the owners in `HDF5ReadHyperSlab` must outlive this record.
  const std::string& Name;
  hid_t Dataset, FileSpace;
  bool IsInteger;
  std::vector<Bounds> Block;
};

bool HoldsIntegers(hid_t dataset) {
  const Handle type{Checked(H5Dget_type(dataset), "HDF5ReadHyperSlab - ModuleHDF5 - ERR03")};
  const H5T_class_t kind = Checked(H5Tget_class(type), "HDF5ReadHyperSlab - ModuleHDF5 - ERR04a");
  if (kind != H5T_FLOAT && kind != H5T_INTEGER) Stop("HDF5ReadHyperSlab - ModuleHDF5 - ERR04b");
  return kind == H5T_INTEGER;
}

// Leaves the selection on `space` itself and returns the ranges in the caller's order. For lower
// {2, 5} and upper {4, 9}, `start` becomes {4, 1}.
std::vector<Bounds> SelectBlock(hid_t space, std::string_view name, std::span<const int> lower,
                                std::span<const int> upper) {
  const int rank =
      Checked(H5Sget_simple_extent_ndims(space), "HDF5ReadHyperSlab - ModuleHDF5 - ERR06");
  std::vector<Bounds> block;
  Extents start(rank);
  for (int d = 0; d < rank; ++d) {
    // The length tests come first, so a span shorter than the rank is never indexed past its end;
    // entries beyond the rank are ignored.
    if (d >= std::ssize(lower) || d >= std::ssize(upper) || lower[d] > upper[d]) {
      Print("The block of dataset ", name, " has no positions in dimension ", d + 1);
      Stop("HDF5ReadHyperSlab - ModuleHDF5 - ERR08");
    }
    block.push_back({lower[d], upper[d]});
    // A position below 1 is refused with the stop text of the read.
    start[rank - 1 - d] = std::max(lower[d], 1) - 1;
  }
  Checked(H5Sselect_hyperslab(space, H5S_SELECT_SET, start.data(), nullptr,
                              ExtentsOfBox(block).data(), nullptr),
          "HDF5ReadHyperSlab - ModuleHDF5 - ERR08");
  return block;
}

template <int Rank>
void ReadBlock(const Selection& from, View<float, Rank> values, std::string_view stopText) {
  if (std::ranges::any_of(from.Block, [](Bounds range) { return range.Lower < 1; })) {
    PrintWhole("The block of dataset ", from.Name, " begins before position 1.");
    Stop(stopText);
  }
  Box<Rank> box;
  for (int d = 0; d < Rank && d < std::ssize(from.Block); ++d) box[d] = from.Block[d];
  // The array must contain the positions themselves, not just have room: a block 3 to 5 does not
  // fit an array that runs from 1 to 3.
  if (from.Block.size() < Rank || !values.Contains(box))
    StopOutsideArray(from.Name, from.Block, values.Shape(), stopText);

  Handle memory{Checked(H5Screate_simple(Rank, ExtentsOfBox(box).data(), nullptr),
                        "HDF5ReadHyperSlab - ModuleHDF5 - ERR09")};
  Checked(H5Sselect_all(memory), "HDF5ReadHyperSlab - ModuleHDF5 - ERR10");
  const auto read = [&]<class T>(T* buffer) {
    ReadSelection(from.Dataset, memory, from.FileSpace, buffer, View<T, Rank>(buffer, box).Size(),
                  stopText);
  };
  if (from.IsInteger) {
    // Integers pass through a temporary of the block's size, and a float holds them exactly only
    // up to 2^24: 16777217 becomes 16777216.
    const auto integers = Array<int, Rank>::Over(box);
    read(integers.Data());
    const int* next = integers.Data();
    values.Section(box).ForEach([&](float& value) { value = static_cast<float>(*next++); });
  } else {
    FillContiguously(values.Section(box), read);
  }
  memory.Close("HDF5ReadHyperSlab - ModuleHDF5 - ERR05");
}

}  // namespace

void HDF5ReadHyperSlab(int HDF5ID, std::string_view GroupName, std::string_view Name,
                       std::span<const int> Lower, std::span<const int> Upper,
                       const HyperSlabOptions& Options) {
  int status = StatusUnknown;
  const HDF5Instance* file = Ready(HDF5ID, &status);
  if (!file) return SetIfGiven(Options.STAT, status);

  Handle group = OpenGroup(file->FileID, GroupName);
  if (!group) StopOnLibraryFailure("HDF5ReadHyperSlab - ModuleHDF5 - ERR01");
  const std::string name = DatasetName(Name, Options.OutputNumber);
  Handle dataset =
      OpenDataset(group, TrimRight(GroupName), name, "HDF5ReadHyperSlab - ModuleHDF5 - ERR02");
  // Leaves the caller's arrays untouched.
  if (!dataset && Options.Flag) return group.Close("HDF5ReadHyperSlab - ModuleHDF5 - ERR06");
  if (!dataset) StopOnLibraryFailure("HDF5ReadHyperSlab - ModuleHDF5 - ERR02");

  const bool isInteger = HoldsIntegers(dataset);
  Handle space{Checked(H5Dget_space(dataset), "HDF5ReadHyperSlab - ModuleHDF5 - ERR05")};
  const Selection selection{name, dataset, space, isInteger,
                            SelectBlock(space, name, Lower, Upper)};
  // The first array given wins; others are ignored.
  if (Options.Array1D) {
    ReadBlock(selection, *Options.Array1D, "HDF5ReadHyperSlab - ModuleHDF5 - ERR10a");
  } else if (Options.Array2D) {
    ReadBlock(selection, *Options.Array2D, "HDF5ReadHyperSlab - ModuleHDF5 - ERR10b");
  } else if (Options.Array3D) {
    ReadBlock(selection, *Options.Array3D, "HDF5ReadHyperSlab - ModuleHDF5 - ERR10c");
  } else {
    PrintWhole("No array is given for dataset ", name);
    Stop("HDF5ReadHyperSlab - ModuleHDF5 - ERR09");
  }

  space.Close("HDF5ReadHyperSlab - ModuleHDF5 - ERR05");
  dataset.Close("HDF5ReadHyperSlab - ModuleHDF5 - ERR05");
  group.Close("HDF5ReadHyperSlab - ModuleHDF5 - ERR06");
  SetIfGiven(Options.STAT, StatusOk);
}

}  // namespace korva
