#include "base/HDF5/Transfer.h"

#include <climits>

#include "base/HDF5/Datasets.h"
#include "base/ModuleGlobalData.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

void ConstructDSName(std::string_view Name, int OutputNumber, std::string& AuxName) {
  const char* separator = OutputNumber < 10      ? "_0000"
                          : OutputNumber < 100   ? "_000"
                          : OutputNumber < 1000  ? "_00"
                          : OutputNumber < 10000 ? "_0"
                                                 : "_";
  AuxName = Join(Trim(Name), separator, std::to_string(OutputNumber)).substr(0, NameLength);
}

namespace hdf5 {
namespace {

std::string BoundsText(std::span<const Bounds> box) {
  std::string text;
  for (const Bounds& bounds : box)
    text += Join(text.empty() ? "" : ", ", std::to_string(bounds.Lower), " to ",
                 std::to_string(bounds.Upper));
  return text;
}

}  // namespace

std::string DatasetName(std::string_view Name, std::optional<int> OutputNumber) {
  std::string name(Name.substr(0, NameLength));
  if (OutputNumber) ConstructDSName(Name, *OutputNumber, name);
  return std::string(Trim(name));
}

std::string MemberPath(std::string_view Group, std::string_view Name) {
  return Join(Group, Group.empty() || Group.ends_with('/') ? "" : "/", Name);
}

void StopConcerning(std::string_view What, std::string_view Path, std::string_view StopText) {
  StopIfCallLackedMemory();
  PrintWhole(What, Path);
  StopOnLibraryFailure(StopText);
}

Extents ExtentsOfBox(std::span<const Bounds> Box) {
  Extents extents;
  for (auto bounds = Box.rbegin(); bounds != Box.rend(); ++bounds)
    extents.push_back(bounds->Extent());
  return extents;
}

std::optional<Extents> ExtentsOfSpace(hid_t SpaceID) {
  // Asked at once: the next call of the library would hide why the space could not be had.
  if (SpaceID < 0) StopIfCallLackedMemory();
  hsize_t extents[H5S_MAX_RANK], maximum[H5S_MAX_RANK];
  const int rank = SpaceID < 0 ? -1 : H5Sget_simple_extent_dims(SpaceID, extents, maximum);
  if (rank < 0) {
    StopIfCallLackedMemory();
    return std::nullopt;
  }
  for (int d = 0; d < rank; ++d)
    if (maximum[d] != H5S_UNLIMITED && extents[d] > maximum[d]) return std::nullopt;
  return Extents(extents, extents + rank);
}

template <class T>
void ReadSelection(hid_t Dataset, hid_t MemorySpace, hid_t FileSpace, T* Buffer, std::size_t Count,
                   std::string_view StopText) {
  hid_t memoryType = NativeType<T>();
  bool unsignedInts = false;
  if constexpr (std::is_same_v<T, int>) {
    const Handle type{Checked(H5Dget_type(Dataset), StopText)};
    if (Checked(H5Tget_class(type), StopText) == H5T_INTEGER) {
      const std::size_t size = H5Tget_size(type);
      if (size == 0) StopOnLibraryFailure(StopText);
      unsignedInts = size == sizeof(int) && Checked(H5Tget_sign(type), StopText) == H5T_SGN_NONE;
    }
    // Unsigned numbers of the same size only change their byte order on the way.
    if (unsignedInts) memoryType = H5T_NATIVE_UINT;
  }
  Checked(H5Dread(Dataset, memoryType, MemorySpace, FileSpace, H5P_DEFAULT, Buffer), StopText);
  if constexpr (std::is_same_v<T, int>) {
    if (!unsignedInts) return;
    // An int and an unsigned int may be read through each other.
    auto* read = reinterpret_cast<unsigned*>(Buffer);
    for (std::size_t n = 0; n < Count; ++n)
      if (read[n] > static_cast<unsigned>(INT_MAX)) Buffer[n] = INT_MAX;
  }
}

template void ReadSelection(hid_t, hid_t, hid_t, float*, std::size_t, std::string_view);
template void ReadSelection(hid_t, hid_t, hid_t, double*, std::size_t, std::string_view);
template void ReadSelection(hid_t, hid_t, hid_t, int*, std::size_t, std::string_view);

void StopOutsideArray(std::string_view Name, std::span<const Bounds> Window,
                      std::span<const Bounds> Array, std::string_view StopText) {
  PrintWhole("The indices of dataset ", Name, " reach outside the array.");
  Print("Indices: ", BoundsText(Window));
  Print("Array  : ", BoundsText(Array));
  Stop(StopText);
}

}  // namespace hdf5
}  // namespace korva
