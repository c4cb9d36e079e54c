// What the writers and the readers share. Private to the module.
#pragma once

#include <hdf5.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/HDF5/Handle.h"
#include "platform/Array.h"

namespace korva::hdf5 {

template <class T>
hid_t NativeType() {
  if constexpr (std::is_same_v<T, int>) return H5T_NATIVE_INT;
  return std::is_same_v<T, float> ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE;
}

std::string DatasetName(std::string_view Name, std::optional<int> OutputNumber);

/// The path of the member `Name` of the group `Group`, for messages.
std::string MemberPath(std::string_view Group, std::string_view Name);

/// Stops the run after a failed library call on the object at `Path`, with a line that says `What`
/// of it, unless the call lacked memory: then the object is not to blame, and goes unnamed.
[[noreturn]] void StopConcerning(std::string_view What, std::string_view Path,
                                 std::string_view StopText);

/// The result of a library call on the object at `Path`, unless it is negative: then the run stops
/// as `StopConcerning` says.
template <class Result>
Result CheckedConcerning(Result result, std::string_view What, std::string_view Path,
                         std::string_view StopText) {
  AskLibraryAtStops();
  if (result < 0) StopConcerning(What, Path, StopText);
  return result;
}

/// Extents in the library's order, slowest dimension first.
using Extents = std::vector<hsize_t>;

Extents ExtentsOfBox(std::span<const Bounds> Box);

/// Nothing when the library fails, and when an extent exceeds its maximum, which only damage can
/// make: the file would claim cells that it does not hold. A failure for want of memory, also that
/// of the call that should have given `SpaceID`, stops the run.
std::optional<Extents> ExtentsOfSpace(hid_t SpaceID);

/// Stops the run, saying which indices of the dataset `Name` the array lacks.
[[noreturn]] void StopOutsideArray(std::string_view Name, std::span<const Bounds> Window,
                                   std::span<const Bounds> Array, std::string_view StopText);

/// Reads what `FileSpace` selects of the dataset into the `Count` elements of `Buffer`, which
/// `MemorySpace` describes. A whole number that an `int` cannot hold becomes the largest or the
/// smallest one, whatever the size and the byte order of its type: the library clips them all but
/// an unsigned one of four bytes stored in the other byte order, which it wraps. A real stored in
/// the other byte order arrives as one of this machine's order would, bit for bit.
template <class T>
void ReadSelection(hid_t Dataset, hid_t MemorySpace, hid_t FileSpace, T* Buffer, std::size_t Count,
                   std::string_view StopText);

/// Has `read` fill the elements of `target`, given as one contiguous run.
template <class T, int Rank, class Read>
void FillContiguously(View<T, Rank> target, Read read) {
  if (target.IsContiguous()) return read(target.Data());
  // A dataset that was never written may leave the buffer as it is, so it starts as a copy.
  const auto buffer = Array<T, Rank>::CopyOf(target);
  read(buffer.Data());
  const T* next = buffer.Data();
  target.ForEach([&](T& element) { element = *next++; });
}

}  // namespace korva::hdf5
