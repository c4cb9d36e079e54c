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

/// The stops of an inquiry into a group: its opening, the listing of its members and any question
/// about one of them, and its closing.
struct InquiryStops {
  std::string_view Open, Member, Close;
};

constexpr std::string_view UnlistedText = "The members of this group cannot be listed: ";
constexpr std::string_view UnreadableMemberText = "This member of the input cannot be read: ";

int CountMembers(const OpenedGroup& group, std::string_view stopText) {
  const auto* members = ListMembers(group);
  if (!members) StopConcerning(UnlistedText, group.Path, stopText);
  return static_cast<int>(members->size());
}

std::string MemberAt(const OpenedGroup& group, int position, std::string_view stopText) {
  const auto* members = MembersOf(group);
  if (!members) StopConcerning(UnlistedText, group.Path, stopText);
  const bool inside = position >= 1 && position <= std::ssize(*members);
  return inside ? (*members)[position - 1] : "";
}

/// Of the link `name` of `location`, which messages call `path`.
H5L_type_t LinkTypeOf(hid_t location, const std::string& name, std::string_view path,
                      std::string_view stopText) {
  LinkInfo link;
  CheckedConcerning(GetLinkInfo(location, name.c_str(), &link, H5P_DEFAULT), UnreadableMemberText,
                    path, stopText);
  return link.type;
}

/// The type of the object that the link `name` of `location` leads to; `TypeUnknown` for a soft or
/// external link that leads nowhere. Any other member that cannot be asked about is damaged, and
/// stops the run.
int TypeOfObject(hid_t location, const std::string& name, std::string_view path, hid_t linkAccess,
                 std::string_view stopText) {
  ObjectInfo object;
  if (GetObjectInfo(location, name.c_str(), &object, linkAccess) < 0) {
    // Asked before the next call of the library, which clears the record of the failure.
    StopIfCallLackedMemory();
    if (LinkTypeOf(location, name, path, stopText) != H5L_TYPE_HARD) return TypeUnknown;
    StopConcerning(UnreadableMemberText, path, stopText);
  }
  switch (object.type) {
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
int TypeOfLink(const OpenedGroup& group, const std::string& member, std::string_view stopText) {
  if (member.empty()) return TypeUnknown;
  const std::string path = MemberPath(group.Path, member);
  switch (LinkTypeOf(group.ID, member, path, stopText)) {
    case H5L_TYPE_HARD:
      return TypeOfObject(group.ID, member, path, H5P_DEFAULT, stopText);
    case H5L_TYPE_SOFT:
      return TypeSoftLink;
    default:
      return TypeUserLink;
  }
}

/// Nothing when the dataset has no "Units", or when they are not one string. Units that are there
/// but cannot be read stop the run, naming the dataset.
std::optional<std::string> ReadUnits(hid_t dataset, std::string_view path,
                                     std::string_view stopText) {
  const auto checked = [&](auto result) {
    return CheckedConcerning(result, "The Units of this dataset cannot be read: ", path, stopText);
  };
  if (checked(H5Aexists(dataset, "Units")) == 0) return std::nullopt;
  const Handle attribute{checked(H5Aopen(dataset, "Units", H5P_DEFAULT))};
  // Starting from the stored type keeps the character set, which the library cannot convert.
  const Handle type{checked(H5Aget_type(attribute))};
  const Handle space{checked(H5Aget_space(attribute))};
  if (checked(H5Tget_class(type)) != H5T_STRING ||
      checked(H5Sget_simple_extent_npoints(space)) != 1)
    return std::nullopt;

  std::string units(NameLength, ' ');
  if (checked(H5Tis_variable_str(type)) > 0) {
    char* text = nullptr;
    checked(H5Aread(attribute, type, &text));
    units = text ? text : "";
    H5free_memory(text);
  } else {
    const Handle padded{checked(H5Tcopy(type))};
    checked(H5Tset_size(padded, NameLength));
    checked(H5Tset_strpad(padded, H5T_STR_SPACEPAD));
    checked(H5Aread(attribute, padded, units.data()));
  }
  return std::string(TrimRight(units.substr(0, NameLength)));
}

void DescribeDataset(const OpenedGroup& group, const std::string& name,
                     const DatasetResults& results, std::string_view stopText) {
  const std::string path = MemberPath(group.Path, name);
  const Handle dataset = OpenDataset(group.ID, group.Path, name, stopText);
  // Asked before the group is closed, which would hide why the dataset could not be opened.
  if (!dataset) StopIfCallLackedMemory();
  const std::optional<Extents> stored =
      dataset ? ExtentsOfSpace(Handle{H5Dget_space(dataset)}) : std::nullopt;
  const Extents extents = stored.value_or(Extents{});
  std::array<int, 7> dimensions{};
  for (std::size_t d = 0; d < std::min(extents.size(), dimensions.size()); ++d)
    dimensions[d] =
        static_cast<int>(std::min<hsize_t>(extents.rbegin()[d], std::numeric_limits<int>::max()));

  SetIfGiven(results.Rank, stored ? static_cast<int>(extents.size()) : NullInteger);
  SetIfGiven(results.Dimensions, dimensions);
  if (!results.Units) return;
  const std::optional<std::string> units =
      stored ? ReadUnits(dataset, path, stopText) : std::nullopt;
  *results.Units = units.value_or(std::string(NullText));
}

/// Runs `inquire` on the open group, if the object is idle.
template <class Inquire>
void InGroup(int id, std::string_view groupName, int* STAT, const InquiryStops& stops,
             Inquire inquire) {
  const HDF5Instance* file = Ready(id, STAT);
  if (!file) return;
  const std::string_view path = Trim(groupName);
  Handle group = OpenGroup(file->FileID, path);
  if (!group) StopConcerning("This group cannot be opened: ", path, stops.Open);
  inquire({file->FileID, path, group});
  const StopNote closing{Join(" This group cannot be closed: ", path)};
  group.Close(stops.Close);
}

/// Whether `path` leads from the root of the file to an object. It does not where a link of the way
/// is missing, or is a soft or external one that leads nowhere, or where the way passes through an
/// object that is no group. Any other failure stops the run.
bool LeadsToObject(hid_t file, std::string_view path, std::string_view stopText) {
  const hid_t access = GuardedLinks().Object;
  std::string way;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) {
      if (!way.empty() && TypeOfObject(file, way, way, access, stopText) != TypeGroup) return false;
      way += Join("/", path.substr(at, end - at));
      const auto checked = [&](auto result) {
        return CheckedConcerning(result, "This path of the file cannot be followed: ", way,
                                 stopText);
      };
      if (checked(H5Lexists(file, way.c_str(), access)) == 0) return false;
      const htri_t there = H5Oexists_by_name(file, way.c_str(), access);
      if (there < 0) StopIfCallLackedMemory();
      if (there == 0 || (there < 0 && LinkTypeOf(file, way, way, stopText) != H5L_TYPE_HARD))
        return false;
      checked(there);
    }
    at = end + 1;
  }
  return true;
}

/// Whether there is an object of the type `type` at `path`.
bool IsAt(hid_t file, std::string_view path, int type, std::string_view stopText) {
  const std::string way(path.empty() ? "/" : path);
  return LeadsToObject(file, path, stopText) &&
         TypeOfObject(file, way, way, GuardedLinks().Object, stopText) == type;
}

}  // namespace

void GetHDF5GroupNumberOfItems(int HDF5ID, std::string_view GroupName, int& nItems, int* STAT) {
  constexpr InquiryStops stops{"GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR01",
                               "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR03",
                               "GetHDF5GroupNumberOfItems - ModuleHDF5 - ERR04"};
  InGroup(HDF5ID, GroupName, STAT, stops,
          [&](const OpenedGroup& group) { nItems = CountMembers(group, stops.Member); });
}

void GetHDF5GroupID(int HDF5ID, std::string_view FatherGroupName, int GroupPosition,
                    std::string& GroupName, const DatasetResults& Results) {
  constexpr InquiryStops stops{"GetHDF5GroupID - ModuleHDF5 - ERR10",
                               "GetHDF5GroupID - ModuleHDF5 - ERR20",
                               "GetHDF5GroupID - ModuleHDF5 - ERR30"};
  InGroup(HDF5ID, FatherGroupName, Results.STAT, stops, [&](const OpenedGroup& group) {
    GroupName = MemberAt(group, GroupPosition, stops.Member);
    const bool wanted = Results.Units || Results.Rank || Results.Dimensions;
    // A link to a dataset is read as the dataset, so it is described as one.
    if (wanted && !GroupName.empty() &&
        TypeOfObject(group.ID, GroupName, MemberPath(group.Path, GroupName), GuardedLinks().Object,
                     stops.Member) == TypeDataset)
      DescribeDataset(group, GroupName, Results, stops.Member);
  });
}

void GetHDF5ObjectInfo(int HDF5ID, std::string_view FatherGroupName, int GroupPosition,
                       std::string& GroupName, int& GroupType, int* STAT) {
  constexpr InquiryStops stops{"GetHDF5ObjectInfo - ModuleHDF5 - ERR10",
                               "GetHDF5ObjectInfo - ModuleHDF5 - ERR20",
                               "GetHDF5ObjectInfo - ModuleHDF5 - ERR30"};
  InGroup(HDF5ID, FatherGroupName, STAT, stops, [&](const OpenedGroup& group) {
    GroupName = MemberAt(group, GroupPosition, stops.Member);
    GroupType = TypeOfLink(group, GroupName, stops.Member);
  });
}

void GetHDF5GroupExist(int HDF5ID, std::string_view GroupName, bool& Exist, int* nGroup,
                       int* STAT) {
  const HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  SetErrorPrinting(false);
  constexpr std::string_view stopText = "GetHDF5GroupExist - ModuleHDF5 - ERR01";
  const std::string_view path = TrimRight(GroupName);
  Exist = IsAt(file->FileID, path, TypeGroup, stopText);
  if (!Exist) return SetIfGiven(nGroup, 0);
  const Handle group = OpenGroup(file->FileID, path);
  if (!group) StopConcerning("This group cannot be opened: ", path, stopText);
  SetIfGiven(nGroup, CountMembers({file->FileID, path, group}, stopText));
}

void GetHDF5DataSetExist(int HDF5ID, std::string_view DataSetName, bool& Exist, int* STAT) {
  const HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  SetErrorPrinting(false);
  // Asked without opening it, so that nothing of its values is read.
  Exist = IsAt(file->FileID, TrimRight(DataSetName), TypeDataset,
               "GetHDF5DataSetExist - ModuleHDF5 - ERR01");
}

}  // namespace korva
