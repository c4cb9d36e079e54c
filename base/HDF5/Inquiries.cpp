#include "base/HDF5/Inquiries.h"

#include <algorithm>
#include <limits>

#include "base/HDF5/Instance.h"
#include "base/HDF5/Links.h"
#include "base/HDF5/Transfer.h"
#include "base/HDF5/Versions.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

using namespace hdf5;

namespace {

/// Negative when the library fails.
int CountMembers(const OpenedGroup& group) {
  const auto* members = ListMembers(group);
  return members ? static_cast<int>(members->size()) : -1;
}

std::string MemberAt(const OpenedGroup& group, int position) {
  const auto* members = MembersOf(group);
  const bool inside = members && position >= 1 && position <= std::ssize(*members);
  return inside ? (*members)[position - 1] : "";
}

/// A soft or external link is the object it leads to, if any.
int TypeOfObject(hid_t group, const std::string& member, hid_t linkAccess) {
  ObjectInfo object;
  const bool known =
      !member.empty() && GetObjectInfo(group, member.c_str(), &object, linkAccess) >= 0;
  switch (known ? object.type : H5O_TYPE_UNKNOWN) {
    case H5O_TYPE_GROUP:
      return TypeGroup;
    case H5O_TYPE_DATASET:
      return TypeDataset;
    case H5O_TYPE_NAMED_DATATYPE:
      return TypeNamedDatatype;
    default:
      return TypeUnknown;
  }
}

/// A soft or external link is told as such; a hard link is the object it leads to. Neither kind is
/// followed, so no other file is opened.
int TypeOfLink(hid_t group, const std::string& member) {
  LinkInfo link;
  if (member.empty() || GetLinkInfo(group, member.c_str(), &link, H5P_DEFAULT) < 0)
    return TypeUnknown;
  switch (link.type) {
    case H5L_TYPE_HARD:
      return TypeOfObject(group, member, H5P_DEFAULT);
    case H5L_TYPE_SOFT:
      return TypeSoftLink;
    default:
      return TypeUserLink;
  }
}

std::optional<std::string> ReadUnits(hid_t dataset) {
  if (H5Aexists(dataset, "Units") <= 0) return std::nullopt;
  const Handle attribute{H5Aopen(dataset, "Units", H5P_DEFAULT)};
  // Starting from the stored type keeps the character set, which the library cannot convert.
  const Handle type{H5Aget_type(attribute)};
  if (H5Tget_class(type) != H5T_STRING ||
      H5Sget_simple_extent_npoints(Handle{H5Aget_space(attribute)}) != 1)
    return std::nullopt;

  std::string units(NameLength, ' ');
  if (H5Tis_variable_str(type) > 0) {
    char* text = nullptr;
    if (H5Aread(attribute, type, &text) < 0) return std::nullopt;
    units = text ? text : "";
    H5free_memory(text);
  } else {
    const Handle padded{H5Tcopy(type)};
    if (H5Tset_size(padded, NameLength) < 0 || H5Tset_strpad(padded, H5T_STR_SPACEPAD) < 0 ||
        H5Aread(attribute, padded, units.data()) < 0)
      return std::nullopt;
  }
  return std::string(TrimRight(units.substr(0, NameLength)));
}

void DescribeDataset(const OpenedGroup& group, const std::string& name,
                     const DatasetResults& results) {
  const Handle dataset =
      OpenDataset(group.ID, group.Path, name, "GetHDF5GroupID - ModuleHDF5 - ERR20");
  const std::optional<Extents> stored = ExtentsOfSpace(Handle{H5Dget_space(dataset)});
  const Extents extents = stored.value_or(Extents{});
  std::array<int, 7> dimensions{};
  for (std::size_t d = 0; d < std::min(extents.size(), dimensions.size()); ++d)
    dimensions[d] =
        static_cast<int>(std::min<hsize_t>(extents.rbegin()[d], std::numeric_limits<int>::max()));

  SetIfGiven(results.Rank, stored ? static_cast<int>(extents.size()) : NullInteger);
  SetIfGiven(results.Dimensions, dimensions);
  if (results.Units) *results.Units = ReadUnits(dataset).value_or(std::string(NullText));
}

/// Runs `inquire` on the open group, if the object is idle.
template <class Inquire>
void InGroup(int id, std::string_view groupName, int* STAT, std::string_view openText,
             std::string_view closeText, Inquire inquire) {
  const HDF5Instance* file = Ready(id, STAT);
  if (!file) return;
  Handle group = OpenGroup(file->FileID, TrimLeft(groupName));
  if (!group) StopOnLibraryFailure(openText);
  inquire({file->FileID, Trim(groupName), group});
  group.Close(closeText);
}

}  // namespace

void GetHDF5GroupNumberOfItems(int HDF5ID, std::string_view GroupName, int& nItems, int* STAT) {
  InGroup(HDF5ID, GroupName, STAT, "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR01",
          "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR04", [&](const OpenedGroup& group) {
            nItems = Checked(CountMembers(group), "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR03");
          });
}

void GetHDF5GroupID(int HDF5ID, std::string_view FatherGroupName, int GroupPosition,
                    std::string& GroupName, const DatasetResults& Results) {
  InGroup(HDF5ID, FatherGroupName, Results.STAT, "GetHDF5GroupID - ModuleHDF5 - ERR10",
          "GetHDF5GroupID - ModuleHDF5 - ERR30", [&](const OpenedGroup& group) {
            GroupName = MemberAt(group, GroupPosition);
            const bool wanted = Results.Units || Results.Rank || Results.Dimensions;
            // A link to a dataset is read as the dataset, so it is described as one.
            if (wanted && TypeOfObject(group.ID, GroupName, GuardedLinks().Object) == TypeDataset)
              DescribeDataset(group, GroupName, Results);
          });
}

void GetHDF5ObjectInfo(int HDF5ID, std::string_view FatherGroupName, int GroupPosition,
                       std::string& GroupName, int& GroupType, int* STAT) {
  InGroup(HDF5ID, FatherGroupName, STAT, "GetHDF5ObjectInfo - ModuleHDF5 - ERR10",
          "GetHDF5ObjectInfo - ModuleHDF5 - ERR30", [&](const OpenedGroup& group) {
            GroupName = MemberAt(group, GroupPosition);
            GroupType = TypeOfLink(group.ID, GroupName);
          });
}

void GetHDF5GroupExist(int HDF5ID, std::string_view GroupName, bool& Exist, int* nGroup,
                       int* STAT) {
  const HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  SetErrorPrinting(false);
  const Handle group = OpenGroup(file->FileID, GroupName);
  Exist = static_cast<bool>(group);
  if (nGroup) *nGroup = std::max(CountMembers({file->FileID, TrimRight(GroupName), group}), 0);
}

void GetHDF5DataSetExist(int HDF5ID, std::string_view DataSetName, bool& Exist, int* STAT) {
  const HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  SetErrorPrinting(false);
  // Asked without opening it, so that nothing of its values is read.
  ObjectInfo object;
  Exist = GetObjectInfo(file->FileID, std::string(TrimRight(DataSetName)).c_str(), &object,
                        GuardedLinks().Object) >= 0 &&
          object.type == H5O_TYPE_DATASET;
}

}  // namespace korva
