#include "base/HDF5/Transfer.h"

#include <algorithm>
#include <bit>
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

/// Converts `count` values of this machine's order, as the library converts them natively, and
/// tells the library why that failed.
template <class Stored>
herr_t ConvertNatively(hid_t target, std::size_t count, void* values, hid_t transfer) {
  if (H5Tconvert(NativeType<Stored>(), target, count, values, nullptr, transfer) >= 0) return 0;
  RecordIfCallLackedMemory("FromOtherOrder");
  return -1;
}

/// Converts reals stored in the byte order other than this machine's to a native type, as the
/// library converts those of its own order: each is turned around in its place, a pure change of
/// order, and then converted by the library's own native conversion. The library's conversion from
/// the other order gets some wrong: after a value that becomes a subnormal single, one whose
/// rounding carries into the exponent comes out halved, and above the largest single its results
/// differ from the native ones. Working in the library's conversion buffer, it takes no memory
/// beyond what any conversion takes.
template <class Stored>
herr_t FromOtherOrder(hid_t, hid_t target, H5T_cdata_t* data, std::size_t count, std::size_t stride,
                      std::size_t, void* values, void*, hid_t transfer) {
  if (data->command == H5T_CONV_INIT) data->need_bkg = H5T_BKG_NO;
  if (data->command != H5T_CONV_CONV) return 0;
  auto* bytes = static_cast<unsigned char*>(values);
  if (stride == 0) {
    for (std::size_t n = 0; n < count; ++n)
      std::reverse(bytes + n * sizeof(Stored), bytes + (n + 1) * sizeof(Stored));
    return ConvertNatively<Stored>(target, count, values, transfer);
  }
  // Each value and its result in a place of its own: converted one at a time.
  for (std::size_t n = 0; n < count; ++n) {
    unsigned char* value = bytes + n * stride;
    std::reverse(value, value + sizeof(Stored));
    if (ConvertNatively<Stored>(target, 1, value, transfer) < 0) return -1;
  }
  return 0;
}

/// Has the library convert every real of the other byte order through `FromOtherOrder`, where it
/// would change more than the order. Once for the process, which never closes the library.
void ConvertOtherOrderNatively(std::string_view stopText) {
  static bool registered = false;
  if (registered) return;
  constexpr bool little = std::endian::native == std::endian::little;
  const hid_t singles = little ? H5T_IEEE_F32BE : H5T_IEEE_F32LE;
  const hid_t doubles = little ? H5T_IEEE_F64BE : H5T_IEEE_F64LE;
  const struct {
    const char* name;
    hid_t stored, target;
    H5T_conv_t convert;
  } paths[] = {
      {"korva singles to double", singles, H5T_NATIVE_DOUBLE, FromOtherOrder<float>},
      {"korva singles to int", singles, H5T_NATIVE_INT, FromOtherOrder<float>},
      {"korva doubles to float", doubles, H5T_NATIVE_FLOAT, FromOtherOrder<double>},
      {"korva doubles to int", doubles, H5T_NATIVE_INT, FromOtherOrder<double>},
  };
  for (const auto& path : paths)
    Checked(H5Tregister(H5T_PERS_HARD, path.name, path.stored, path.target, path.convert),
            stopText);
  registered = true;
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
  ConvertOtherOrderNatively(StopText);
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
