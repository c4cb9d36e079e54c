// Questions about groups and datasets. Paths count from the root, with or without a leading "/".
//
// Positions count from 1, in ascending byte order of the members' names. Visiting all members of a
// group takes time in proportion to their number, because their names are remembered: until a file
// is opened, flushed or closed, and in a writable file until the next write to any file. A member
// made by direct library calls is seen once the group has been counted again under the same path.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korva {

/// A group that is missing, or cannot be opened or listed, stops the run, here and in the two
/// inquiries by position, after a line that names it.
void GetHDF5GroupNumberOfItems(int HDF5ID, std::string_view GroupName, int& nItems,
                               int* STAT = nullptr);

/// What `GetHDF5GroupID` tells of a dataset, or of a link that leads to one. For any other member
/// these keep their values.
struct DatasetResults {
  /// At most 128 characters. `NullText` when the attribute is missing or is not one string; one
  /// that is there but cannot be read stops the run (ERR20), naming the dataset.
  std::string* Units = nullptr;
  /// `NullInteger` when the dataset cannot be opened, or is damaged so as to claim extents beyond
  /// its maximum ones.
  int* Rank = nullptr;
  /// The first seven extents, 0 beyond the rank. One too large for an int reads as the largest.
  std::array<int, 7>* Dimensions = nullptr;
  int* STAT = nullptr;
};

/// The name of a member; empty for a position outside the group. A dataset whose values lie outside
/// its file stops the run when it is to be described (ERR20), as `OpenDataset` says, and so does a
/// member that the library cannot tell anything of, unless it is a link that leads nowhere.
void GetHDF5GroupID(int HDF5ID, std::string_view FatherGroupName, int GroupPosition,
                    std::string& GroupName, const DatasetResults& Results = {});

/// The library's codes for the type of a member, of H5G_obj_t, which it keeps only among its
/// deprecated names.
inline constexpr int TypeUnknown = -1;
inline constexpr int TypeGroup = 0;
inline constexpr int TypeDataset = 1;
inline constexpr int TypeNamedDatatype = 2;
inline constexpr int TypeSoftLink = 3;
inline constexpr int TypeUserLink = 4;  ///< An external link is one.

/// The name of a member and the code for its type; empty and `TypeUnknown` for a position outside
/// the group. A link is not followed: a soft one gives `TypeSoftLink`, an external one
/// `TypeUserLink`. A member that the library cannot tell of stops the run (ERR20), naming it.
void GetHDF5ObjectInfo(int HDF5ID, std::string_view FatherGroupName, int GroupPosition,
                       std::string& GroupName, int& GroupType, int* STAT = nullptr);

/// These two switch the library's error reports off until the next write. `nGroup` receives the
/// number of members, 0 for a missing group. A dataset is found without being opened. An object is
/// missing where a link on its path is, or is a soft or external link that leads nowhere; any other
/// failure of the library stops the run (ERR01), naming the path.
void GetHDF5GroupExist(int HDF5ID, std::string_view GroupName, bool& Exist, int* nGroup = nullptr,
                       int* STAT = nullptr);
void GetHDF5DataSetExist(int HDF5ID, std::string_view DataSetName, bool& Exist,
                         int* STAT = nullptr);

}  // namespace korva
