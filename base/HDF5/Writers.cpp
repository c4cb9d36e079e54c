/*
 * Writes the index window of a caller's array as a new compressed dataset and records the range of
 * its values. The window is checked and its minimum and maximum are found before the file is
 * touched. `PrepareWrite` then creates the dataset and hands over its open handles, which the
 * write and both attribute updates use until `FinishWrite` closes them.
 */
#include <algorithm>

#include "base/HDF5/Attributes.h"
#include "base/HDF5/Datasets.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Transfer.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

using namespace hdf5;

namespace {

constexpr unsigned DeflateLevel = 6;

// Keeps the handles open between `PrepareWrite` and `FinishWrite`. Handles are moved in, so each
// has one owner.
struct OpenWrite {
  Handle Space, PropList, Group, Dataset;
};

// The whole dataset forms a single chunk, because the library's filters, deflate among them, need
// a chunked layout. With no maximum extents given, the dataset can never grow.
OpenWrite PrepareWrite(const HDF5Instance& file, const Extents& extents, hid_t numType,
                       std::string_view groupName, const std::string& name) {
  const int rank = static_cast<int>(extents.size());
  Handle space{Checked(H5Screate_simple(rank, extents.data(), nullptr),
                       "PrepareWrite - ModuleHDF5 - ERR01")};
  Handle propList{Checked(H5Pcreate(H5P_DATASET_CREATE), "PrepareWrite - ModuleHDF5 - ERR02")};
  Checked(H5Pset_chunk(propList, rank, extents.data()), "PrepareWrite - ModuleHDF5 - ERR03");
  Checked(H5Pset_deflate(propList, DeflateLevel), "PrepareWrite - ModuleHDF5 - ERR04");

  CheckGroupExistence(file.FileID, groupName);
  Handle group = OpenGroup(file.FileID, groupName);
  if (!group) StopOnLibraryFailure("PrepareWrite - ModuleHDF5 - ERR05");
  ForgetWritableListings();
  Handle dataset{
      H5Dcreate2(group, name.c_str(), numType, space, H5P_DEFAULT, propList, H5P_DEFAULT)};
  // A name already present in the group also ends here, since `H5Dcreate2` does not replace a
  // dataset. Lack of memory is asked about first, so that the dataset and file are not named for
  // it.
  if (!dataset) {
    StopIfCallLackedMemory();
    PrintWhole(name);
    PrintWhole(file.FileName);
    StopOnLibraryFailure("PrepareWrite - ModuleHDF5 - ERR06");
  }
  return {std::move(space), std::move(propList), std::move(group), std::move(dataset)};
}

void FinishWrite(OpenWrite& write) {
  write.PropList.Close("FinishWrite - ModuleHDF5 - ERR03");
  write.Dataset.Close("FinishWrite - ModuleHDF5 - ERR02");
  write.Space.Close("FinishWrite - ModuleHDF5 - ERR04");
  write.Group.Close("FinishWrite - ModuleHDF5 - ERR01");
}

// Needs at least one value, as `front` has no meaning on an empty span; the writer rules out zero
// extents first. The results are singles, so an int of 16777217 comes back as 16777216.
template <class T>
std::pair<float, float> RangeOf(std::span<const T> values) {
  T minimum = values.front(), maximum = values.front();
  for (const T value : values) {
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
  }
  return {static_cast<float>(minimum), static_cast<float>(maximum)};
}

}  // namespace

template <class T, int Rank>
void HDF5Writer<T, Rank>::operator()(int HDF5ID, std::string_view GroupName, std::string_view Name,
                                     std::string_view Units, View<const T, Rank> Values,
                                     std::optional<int> OutputNumber, int* STAT) const {
  const HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;

  const std::string name = DatasetName(Name, OutputNumber);
  const Box<Rank> window = BoxOf<Rank>(file->Limits);
  const Extents extents = ExtentsOfBox(window);
  // The library would take an empty dataspace.
  if (std::ranges::count(extents, 0) > 0) Stop("PrepareWrite - ModuleHDF5 - ERR01");
  if (!Values.Contains(window)) StopOutsideArray(name, window, Values.Shape(), WriteStopText);

  View<const T, Rank> part = Values.Section(window);
  Array<T, Rank> copy;
  // The library is given one run of memory, so a section with gaps is packed first. `copy` is
  // declared outside this statement because `part` then points into it until the write is done.
  if (!part.IsContiguous()) part = copy = Array<T, Rank>::CopyOf(part);
  const auto [minimum, maximum] = RangeOf(std::span<const T>(part.Data(), part.Size()));

  // Named so that it lives until the operator returns and spans the creation, the write and the
  // attributes; an unnamed temporary would be gone at once.
  const StopNote writing{Join(" This dataset cannot be written: ",
                              MemberPath(TrimRight(GroupName), name), " in ", file->FileName)};
  OpenWrite write = PrepareWrite(*file, extents, NativeType<T>(), GroupName, name);
  Checked(H5Dwrite(write.Dataset, NativeType<T>(), H5S_ALL, H5S_ALL, H5P_DEFAULT, part.Data()),
          WriteStopText);
  CreateMinMaxAttribute(write.Dataset, Units, minimum, maximum);
  UpdateMinMaxAttribute(write.Group, minimum, maximum);
  FinishWrite(write);
}

// The template's body is in this source file, so another element type or rank needs its own line
// here to link.
template struct HDF5Writer<float, 1>;
template struct HDF5Writer<float, 2>;
template struct HDF5Writer<float, 3>;
template struct HDF5Writer<double, 1>;
template struct HDF5Writer<double, 2>;
template struct HDF5Writer<double, 3>;
template struct HDF5Writer<int, 1>;
template struct HDF5Writer<int, 2>;
template struct HDF5Writer<int, 3>;

}  // namespace korva
