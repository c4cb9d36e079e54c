#include <cstdio>
#include <map>
#include <optional>

#include "base/HDF5/Attributes.h"
#include "base/HDF5/Instance.h"
#include "platform/Text.h"

namespace korva::hdf5 {
namespace {

/// The library's numbers for an open file and for an object in it, whatever path led there.
struct Identity {
  std::array<unsigned long, 2> File, Object;
};

using Listings = std::map<std::array<unsigned long, 2>, std::vector<std::string>>;
std::map<std::array<unsigned long, 2>, Listings> ListingsByFile;

std::optional<Identity> IdentityOf(hid_t id) {
  H5G_stat_t status;
  if (id < 0 || H5Gget_objinfo(id, ".", true, &status) < 0) return std::nullopt;
  return Identity{std::to_array(status.fileno), std::to_array(status.objno)};
}

void MakeGroup(hid_t file, std::string_view path) {
  if (OpenGroup(file, path)) return;
  while (path.ends_with('/')) path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos && slash > 0) MakeGroup(file, path.substr(0, slash));

  Handle group{Checked(
      H5Gcreate2(file, std::string(TrimRight(path)).c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
      "CheckGroupExistence - ModuleHDF5 - ERR01")};
  ForgetGroups(group);
  CreateMinMaxAttribute(group);
  group.Close("CheckGroupExistence - ModuleHDF5 - ERR02");
}

}  // namespace

void SetErrorPrinting(bool On) {
  const H5E_auto2_t print = [](hid_t stack, void*) { return H5Eprint2(stack, stderr); };
  H5Eset_auto2(H5E_DEFAULT, On ? print : nullptr, nullptr);
}

Handle OpenGroup(hid_t FileID, std::string_view GroupName) {
  return Handle{H5Gopen2(FileID, std::string(TrimRight(GroupName)).c_str(), H5P_DEFAULT)};
}

void CheckGroupExistence(hid_t FileID, std::string_view GroupName) {
  SetErrorPrinting(false);
  MakeGroup(FileID, TrimRight(GroupName));
  SetErrorPrinting(true);
}

const std::vector<std::string>* MembersOf(hid_t GroupID) {
  const auto identity = IdentityOf(GroupID);
  if (!identity) return nullptr;
  Listings& listings = ListingsByFile[identity->File];
  if (const auto known = listings.find(identity->Object); known != listings.end())
    return &known->second;

  std::vector<std::string> names;
  const auto append = [](hid_t, const char* name, const H5L_info_t*, void* list) -> herr_t {
    static_cast<std::vector<std::string>*>(list)->emplace_back(name);
    return 0;
  };
  if (H5Literate(GroupID, H5_INDEX_NAME, H5_ITER_INC, nullptr, append, &names) < 0) return nullptr;
  return &(listings[identity->Object] = std::move(names));
}

void ForgetMembers(hid_t GroupID) {
  if (ListingsByFile.empty()) return;
  if (const auto identity = IdentityOf(GroupID))
    if (const auto file = ListingsByFile.find(identity->File); file != ListingsByFile.end())
      file->second.erase(identity->Object);
}

void ForgetGroups(hid_t FileID) {
  if (const auto identity = IdentityOf(FileID)) ListingsByFile.erase(identity->File);
}

}  // namespace korva::hdf5
