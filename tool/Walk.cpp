// Finding the items in the input: the requested parameters and the grid.

#include <algorithm>
#include <vector>

#include "platform/Screen.h"
#include "platform/Text.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

constexpr std::string_view GridGroup = "Grid";

[[noreturn]] void StopUnreadable(std::string_view path, std::string_view stopText) {
  StopIfCallLackedMemory();
  PrintWhole("This dataset cannot be opened: ", path);
  Stop(stopText);
}

/// Takes the item's units and extents from the dataset at `position` of its group. The stops are
/// those of a failed inquiry and of a dataset that cannot be read.
void Describe(const ExtractInstance& instance, ExtractItem& item, int position,
              std::string_view stopText, std::string_view unreadableText) {
  std::string name;
  // A member that the inquiry does not describe cannot be read as a dataset.
  item.Rank = NullInteger;
  GetHDF5GroupID(instance.InputHDF5ID, item.Group, position, name,
                 {&item.Units, &item.Rank, &item.Dims, OrStop(stopText)});
  item.FirstPath = PathOf(item.Group, name);
  if (item.Rank == NullInteger) StopUnreadable(item.FirstPath, unreadableText);
  FitWindow(instance, item);
}

NumberType NumberTypeOf(const ExtractInstance& instance, const std::string& path) {
  constexpr std::string_view stopText = "InquireSubGroup - ModuleOstrel - ERR20";
  const Handle dataset = OpenInputDataset(instance, path, stopText);
  const Handle type{H5Dget_type(dataset)};
  const H5T_class_t kind = type ? H5Tget_class(type) : H5T_NO_CLASS;
  if (kind == H5T_NO_CLASS) StopUnreadable(path, stopText);
  if (kind == H5T_FLOAT) return NumberType::Real;
  if (kind == H5T_INTEGER) return NumberType::Integer;
  PrintWhole("This dataset holds no numbers: ", path);
  Stop(stopText);
}

/// A name or path that is too long could not be written as it is. This also ends the walk of a
/// group that holds itself through a hard link. A circle of soft links ends before, at the
/// library's limit of 16 links, as a link that leads nowhere.
void RequireShort(std::string_view text, std::string_view path) {
  if (text.size() <= NameLength) return;
  PrintWhole("This path in the input is longer than 128 characters: ", path);
  Stop("InquireSubGroup - ModuleOstrel - ERR30");
}

/// The kind of object that a member is, or that it leads to when it is a soft or external link.
/// Stops the run, naming the link, when there is nothing at its end that can be opened.
int TypeBehindLinks(const ExtractInstance& instance, int type, const std::string& path,
                    std::string_view stopText) {
  if (type != TypeSoftLink && type != TypeUserLink) return type;
  return FollowLink(instance, path, stopText);
}

/// A window widens the grids of cell corners by a row and a column, so each must be a dataset, and
/// be there once: the run stops, before any output, naming the grid that is missing, or each of
/// its places.
constexpr std::string_view CornersStop = "OpenOutputFile - ModuleOstrel - ERR80";

void RequireCornerDataset(const ExtractInstance& instance, std::string_view member, int type,
                          const std::string& path) {
  if (!instance.XYWindowOutput || type == TypeDataset || type == TypeUnknown ||
      std::ranges::count(CornerGrids, member) == 0)
    return;
  PrintWhole("A window of cells needs this corner grid as a dataset, which it is not: ", path);
  Stop(CornersStop);
}

void RequireCornerGridsOnce(const ExtractInstance& instance) {
  if (!instance.XYWindowOutput) return;
  for (const std::string_view grid : CornerGrids) {
    std::vector<std::string> places;
    for (const ExtractItem& item : instance.TimeIndependentItems)
      if (item.Name == grid) places.push_back(PathOf(item.Group, item.Name));
    if (places.size() == 1) continue;
    if (places.empty())
      Print("A window of cells needs the corner grid ", grid, ", which /Grid lacks.");
    else
      Print("A window of cells needs the corner grid ", grid, " once, which /Grid holds at:");
    for (const std::string& place : places) PrintWhole(place);
    Stop(CornersStop);
  }
}

/// For an external link, a line with the object and the file that it stores, as it stores them:
/// the library's places for that file may all have failed. Said only where it can be had.
void TellStoredTarget(const ExtractInstance& instance, const std::string& path) {
  // The calls would clear the library's report of the failure, from which the stop tells its
  // cause, so the report is kept aside and put back.
  const hid_t report = H5Eget_current_stack();
  const hid_t access = GuardedLinks().Object;
  hdf5::LinkInfo link{};
  std::string value;
  const char *file = nullptr, *object = nullptr;
  if (hdf5::GetLinkInfo(instance.FileID, path.c_str(), &link, access) >= 0 &&
      link.type == H5L_TYPE_EXTERNAL) {
    value.resize(link.u.val_size);
    if (H5Lget_val(instance.FileID, path.c_str(), value.data(), value.size(), access) < 0 ||
        H5Lunpack_elink_val(value.data(), value.size(), nullptr, &file, &object) < 0)
      file = object = nullptr;
  }
  if (report >= 0) H5Eset_current_stack(report);
  if (file && object) PrintWhole("It is an external link to ", object, " in the file ", file);
}

void AnnounceIfNotExtracted(std::string_view rootMember) {
  if (rootMember != "Residual" && rootMember != "Statistics") return;
  Print();
  Print(rootMember, " group is present in file but not extracted.");
}

}  // namespace

int FollowLink(const ExtractInstance& Instance, const std::string& Path,
               std::string_view StopText) {
  const Handle target{H5Oopen(Instance.FileID, Path.c_str(), GuardedLinks().Object)};
  switch (target ? H5Iget_type(target) : H5I_BADID) {
    case H5I_GROUP:
      return TypeGroup;
    case H5I_DATASET:
      return TypeDataset;
    case H5I_DATATYPE:
      return TypeNamedDatatype;
    default:
      StopIfCallLackedMemory();
      PrintWhole("This link leads to nothing that can be opened: ", Path);
      TellStoredTarget(Instance, Path);
      Stop(StopText);
  }
}

std::string PathOf(std::string_view Group, std::string_view Member) {
  return Join(Group, Group.ends_with('/') ? "" : "/", Member);
}

void RequireNoBlankAtEnds(std::string_view Group, std::string_view Member,
                          std::string_view StopText) {
  if (!Member.starts_with(' ') && !Member.ends_with(' ')) return;
  PrintWhole("A name that begins or ends with a blank cannot be read: \"", PathOf(Group, Member),
             "\"");
  Stop(StopText);
}

Handle OpenInputDataset(const ExtractInstance& Instance, const std::string& Path,
                        std::string_view StopText) {
  Handle dataset = OpenDataset(Instance.FileID, "", Path, StopText);
  if (!dataset) StopUnreadable(Path, StopText);
  return dataset;
}

void InquireParameters(ExtractInstance& Instance) {
  for (ExtractItem& item : Instance.ParameterItems) {
    bool exists = static_cast<bool>(OpenInputGroup(Instance, item.Group));
    if (!exists) {
      // Asked before any other call of the library, which would clear the record of the failure.
      StopIfCallLackedMemory();
      // A group that is there but cannot be opened stops the run here, with its own words.
      GetHDF5GroupExist(Instance.InputHDF5ID, item.Group, exists);
    }
    if (!exists) {
      Print();
      PrintWhole("HDF5 file: ", Instance.FileName);
      PrintWhole("Does not contain group required: ", item.Group);
      Print("For parameter: ", item.Name);
      Stop("InquireParameters - ModuleOstrel - ERR10");
    }
    int count = 0;
    GetHDF5GroupNumberOfItems(Instance.InputHDF5ID, item.Group, count);
    if (count != Instance.InstantsNumber) {
      Print();
      Print("Parameter to extract not time dependent: ", item.Name);
      Stop("InquireParameters - ModuleOstrel - ERR20");
    }
    constexpr std::string_view stopText = "InquireParameters - ModuleOstrel - ERR30";
    std::string first;
    int type = TypeUnknown;
    GetHDF5ObjectInfo(Instance.InputHDF5ID, item.Group, 1, first, type);
    RequireNoBlankAtEnds(item.Group, first, stopText);
    const std::string path = PathOf(item.Group, first);
    if (TypeBehindLinks(Instance, type, path, stopText) != TypeDataset) {
      PrintWhole("This field of ", item.Name, " is not a dataset: ", path);
      Stop(stopText);
    }
    OpenInputDataset(Instance, path, stopText);
    // Whatever the datasets hold, a parameter keeps the real number type.
    Describe(Instance, item, 1, stopText, stopText);
  }
}

void InquireSubGroup(ExtractInstance& Instance, const std::string& GroupName) {
  const std::string holder = GroupName.substr(GroupName.rfind('/') + 1);
  const bool timeDependent = holder == "OpenPoints" || holder == "VerticalZ";
  int count = 0;
  GetHDF5GroupNumberOfItems(Instance.InputHDF5ID, GroupName, count);

  for (int position = 1; position <= count; ++position) {
    std::string member;
    int type = TypeUnknown;
    GetHDF5ObjectInfo(Instance.InputHDF5ID, GroupName, position, member, type);
    if (GroupName == "/" && member < GridGroup) continue;
    if (GroupName == "/" && member > GridGroup) {
      AnnounceIfNotExtracted(member);
      break;
    }

    RequireNoBlankAtEnds(GroupName, member, "InquireSubGroup - ModuleOstrel - ERR20");
    const std::string path = PathOf(GroupName, member);
    type = TypeBehindLinks(Instance, type, path, "InquireSubGroup - ModuleOstrel - ERR20");
    RequireCornerDataset(Instance, member, type, path);
    if (type == TypeGroup) {
      RequireShort(path, path);
      InquireSubGroup(Instance, path);
    } else if (type == TypeDataset || type == TypeUnknown) {
      RequireShort(member, path);
      ExtractItem& item = timeDependent
                              ? AddItem(Instance.GridTimeDependentItems, GroupName, holder)
                              : AddItem(Instance.TimeIndependentItems, GroupName, member);
      item.NumType = NumberTypeOf(Instance, path);
      Describe(Instance, item, position, "InquireSubGroup - ModuleOstrel - ERR10",
               "InquireSubGroup - ModuleOstrel - ERR20");
      // The first dataset stands for the whole series.
      if (timeDependent) return;
      FindInflating(Instance, item, false);
      RequireRoom(item, 1, Instance.TimeIndependentRoom);
      ReadItemField(Instance, item, AddField(item, member));
    }
  }
  if (GroupName == "/") RequireCornerGridsOnce(Instance);
}

}  // namespace korva::ostrel
