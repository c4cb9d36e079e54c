/*
 * Fills the index window of a caller's array from a dataset that must have exactly the window's
 * extents. The reader asks for an idle file, opens the group and then the dataset, and checks the
 * window against the array and the stored extents against the window before any value is read.
 * Once the file is ready, failures stop the run with a text built from `Routine` and a tag.
 */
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

// Walks backwards because extents are kept slowest first: {3, 20, 10} gives "10 x 20 x 3", the
// caller's i, j, k order. A dataspace without dimensions gives "none".
std::string ShapeText(const Extents& extents) {
  std::string text;
  for (auto extent = extents.rbegin(); extent != extents.rend(); ++extent)
    text += Join(text.empty() ? "" : " x ", std::to_string(*extent));
  return text.empty() ? "none" : text;
}

// The read selects the whole dataset with `H5S_ALL`, so a larger one would run past the buffer.
// Comparing extent by extent also refuses 10 x 20 where 20 x 10 is expected, though the counts
// agree.
void RequireShape(hid_t dataset, std::string_view groupName, std::string_view name,
                  const Extents& expected, std::string_view stopText) {
  const std::optional<Extents> stored = ExtentsOfSpace(Handle{H5Dget_space(dataset)});
  if (stored == expected) return;
  if (stored)
    PrintWhole(Join("Dataset ", TrimRight(groupName), "/", name),
               " has the extents " + ShapeText(*stored), " instead of " + ShapeText(expected));
  else
    PrintWhole("The extents of this dataset cannot be read: ",
               MemberPath(TrimRight(groupName), name));
  Stop(stopText);
}

}  // namespace

template <class T, int Rank>
void HDF5Reader<T, Rank>::operator()(int HDF5ID, std::string_view GroupName, std::string_view Name,
                                     View<T, Rank> Values, std::optional<int> OutputNumber,
                                     int* STAT) const {
  const HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  const auto stopText = [&](std::string_view tag) {
    return Join(Routine, " - ModuleHDF5 - ", tag);
  };

  Handle group = OpenGroup(file->FileID, GroupName);
  if (!group) StopOnLibraryFailure(stopText(OpenGroupTag));
  const std::string name = DatasetName(Name, OutputNumber);
  const std::string openText = stopText(OpenDatasetTag);
  Handle dataset = OpenDataset(group, TrimRight(GroupName), name, openText);
  if (!dataset) StopOnLibraryFailure(openText);

  const std::string readText = stopText(ReadTag);
  const Box<Rank> window = BoxOf<Rank>(file->Limits);
  // Has to precede `Section`, which is taken on the understanding that the window lies inside the
  // array.
  if (!Values.Contains(window)) StopOutsideArray(name, window, Values.Shape(), readText);
  RequireShape(dataset, GroupName, name, ExtentsOfBox(window), readText);
  const View<T, Rank> section = Values.Section(window);
  FillContiguously(section, [&](T* buffer) {
    ReadSelection(dataset, H5S_ALL, H5S_ALL, buffer, section.Size(), readText);
  });

  dataset.Close(stopText(CloseDatasetTag));
  group.Close(stopText(CloseGroupTag));
}

template struct HDF5Reader<float, 1>;
template struct HDF5Reader<float, 2>;
template struct HDF5Reader<float, 3>;
template struct HDF5Reader<double, 1>;
template struct HDF5Reader<double, 2>;
template struct HDF5Reader<double, 3>;
template struct HDF5Reader<int, 1>;
template struct HDF5Reader<int, 2>;
template struct HDF5Reader<int, 3>;

}  // namespace korva
