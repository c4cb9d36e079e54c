// Writing and reading datasets.
//
// A dataset is called `Name`, or with `OutputNumber` what `ConstructDSName` makes of the two;
// either is cut at 128 characters. The index window counts in the indices of the caller's array,
// and the run stops when it reaches outside that array.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Array.h"

namespace korva {

/// `Name`, "_" and the number in at least five digits: Time_00012.
void ConstructDSName(std::string_view Name, int OutputNumber, std::string& AuxName);

/// A writer writes the window part of `Values` as a new dataset: one chunk, deflate level 6, with
/// its range and `Units` as attributes. A NaN counts for the range only as first element, and then
/// is the range. Missing groups are made, and the range of the group that receives the dataset is
/// widened. The run stops for an empty window, a name that is taken, blank units, and a group
/// without a range, such as the root.
template <class T, int Rank>
struct HDF5Writer {
  void operator()(int HDF5ID, std::string_view GroupName, std::string_view Name,
                  std::string_view Units, View<const T, Rank> Values,
                  std::optional<int> OutputNumber = {}, int* STAT = nullptr) const;

  std::string_view WriteStopText;
};

inline constexpr HDF5Writer<float, 1> HDF5WriteDataR4_1D{"HDF5WriteDataR4 - ModuleHDF5 - ERR08"};
inline constexpr HDF5Writer<float, 2> HDF5WriteDataR4_2D{"HDF5WriteDataR4 - ModuleHDF5 - ERR08a"};
inline constexpr HDF5Writer<float, 3> HDF5WriteDataR4_3D{"HDF5WriteDataR4 - ModuleHDF5 - ERR08b"};
inline constexpr HDF5Writer<double, 1> HDF5WriteDataR8_1D{"HDF5WriteDataR8 - ModuleHDF5 - ERR08"};
inline constexpr HDF5Writer<double, 2> HDF5WriteDataR8_2D{"HDF5WriteDataR8 - ModuleHDF5 - ERR08a"};
inline constexpr HDF5Writer<double, 3> HDF5WriteDataR8_3D{"HDF5WriteDataR8 - ModuleHDF5 - ERR08b"};
inline constexpr HDF5Writer<int, 1> HDF5WriteDataI4_1D{"HDF5WriteDataI4 - ModuleHDF5 - ERR08"};
inline constexpr HDF5Writer<int, 2> HDF5WriteDataI4_2D{"HDF5WriteDataI4 - ModuleHDF5 - ERR08a"};
inline constexpr HDF5Writer<int, 3> HDF5WriteDataI4_3D{"HDF5WriteDataI4 - ModuleHDF5 - ERR08b"};

/// A reader reads a whole dataset into the window part of `Values`, converting its numbers to `T`.
/// The run stops unless the dataset has the rank and the extents of the window.
template <class T, int Rank>
struct HDF5Reader {
  void operator()(int HDF5ID, std::string_view GroupName, std::string_view Name,
                  View<T, Rank> Values, std::optional<int> OutputNumber = {},
                  int* STAT = nullptr) const;

  /// A stop text is `Routine`, " - ModuleHDF5 - " and the tag of the step that failed.
  std::string_view Routine, OpenGroupTag, OpenDatasetTag, ReadTag, CloseDatasetTag, CloseGroupTag;
};

inline constexpr HDF5Reader<float, 1> HDF5ReadDataR4_1D{
    "HDF5ReadDataR4_1D", "ERR05", "ERR05", "ERR08", "ERR09", "ERR07"};
inline constexpr HDF5Reader<float, 2> HDF5ReadDataR4_2D{
    "HDF5ReadDataR4_2D", "ERR05", "ERR05", "ERR08a", "ERR09", "ERR07"};
inline constexpr HDF5Reader<float, 3> HDF5ReadDataR4_3D{
    "HDF5ReadDataR4_3D", "ERR05", "ERR05", "ERR08b", "ERR09", "ERR07"};
inline constexpr HDF5Reader<double, 1> HDF5ReadDataR8_1D{
    "HDF5ReadDataR8_1D", "ERR10", "ERR20", "ERR30", "ERR40", "ERR50"};
inline constexpr HDF5Reader<double, 2> HDF5ReadDataR8_2D{
    "HDF5ReadDataR8_2D", "ERR10", "ERR20", "ERR30", "ERR40", "ERR50"};
inline constexpr HDF5Reader<double, 3> HDF5ReadDataR8_3D{
    "HDF5ReadDataR8_3D", "ERR10", "ERR20", "ERR30", "ERR40", "ERR50"};
inline constexpr HDF5Reader<int, 1> HDF5ReadDataI4_1D{
    "HDF5ReadDataI4_1D", "ERR05a", "ERR05b", "ERR08", "ERR09", "ERR07"};
inline constexpr HDF5Reader<int, 2> HDF5ReadDataI4_2D{
    "HDF5ReadDataI4_2D", "ERR05c", "ERR05d", "ERR08a", "ERR09", "ERR07"};
inline constexpr HDF5Reader<int, 3> HDF5ReadDataI4_3D{
    "HDF5ReadDataI4_3D", "ERR05e", "ERR05f", "ERR08b", "ERR09", "ERR07"};

struct HyperSlabOptions {
  /// The first of these that is given receives the block, under the indices it has in the dataset.
  std::optional<View<float, 1>> Array1D{};
  std::optional<View<float, 2>> Array2D{};
  std::optional<View<float, 3>> Array3D{};
  /// A missing dataset is no stop: nothing is read and `STAT` is not set.
  bool Flag = false;
  std::optional<int> OutputNumber{};
  int* STAT = nullptr;
};

/// Reads the block from `Lower` to `Upper` (inclusive, counted from 1, one entry per dimension of
/// the dataset) of a real or integer dataset. In a dimension that the array lacks, the block must
/// be one position wide. The index window is not used. The run stops when no array is given, or the
/// block is empty or reaches outside the dataset or the array.
void HDF5ReadHyperSlab(int HDF5ID, std::string_view GroupName, std::string_view Name,
                       std::span<const int> Lower, std::span<const int> Upper,
                       const HyperSlabOptions& Options);

}  // namespace korva
