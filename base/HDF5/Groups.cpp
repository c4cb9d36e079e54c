/*
 * Opens, makes and lists groups, and remembers each listing by file identifier and path.
 * `MembersOf` answers from that memory and turns to `ListMembers` on a miss. Making a group drops
 * the listings it could have outdated, and opening or closing a file drops them all.
 */
#include <cstdio>
#include <map>
#include <utility>

#include "base/HDF5/Attributes.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Links.h"
#include "base/HDF5/Versions.h"
#include "platform/Text.h"

namespace korva::hdf5 {
namespace {

struct Listing {
  std::vector<std::string> Names;
  bool InWritableFile;
};

/// By file identifier and path, as they were asked for.
std::map<std::pair<hid_t, std::string>, Listing> Listings;

/// Behind an external link, this is another file than the one in which the path began.
bool IsInWritableFile(hid_t group) {
  unsigned intent = 0;
  // When the intent cannot be read, the file counts as writable, so its listing is dropped early
  // rather than kept too long.
  return H5Fget_intent(Handle{H5Iget_file_id(group)}, &intent) < 0 || (intent & H5F_ACC_RDWR) != 0;
}

// Works from the end of the path back to a group that opens, then creates on the way out. With
// only `/a` present, `/a/b/c` first makes `/a/b`, then itself.
void MakeGroup(hid_t file, std::string_view path) {
  if (OpenGroup(file, path)) return;
  // A group that is missing cannot be opened either, but one that wanted memory is not missing.
  StopIfCallLackedMemory();
  while (path.ends_with('/')) path.remove_suffix(1);
  // A slash at position 0 is the root, which needs no making, so `/a` has no parent to visit.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos && slash > 0) MakeGroup(file, path.substr(0, slash));

  Handle group{Checked(
      H5Gcreate2(file, std::string(TrimRight(path)).c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
      "CheckGroupExistence - ModuleHDF5 - ERR01")};
  ForgetWritableListings();
  CreateMinMaxAttribute(group);
  group.Close("CheckGroupExistence - ModuleHDF5 - ERR02");
}

}  // namespace

// Silenced errors are still recorded, so the checks for lacking memory can read them.
void SetErrorPrinting(bool On) {
  const H5E_auto2_t print = [](hid_t stack, void*) { return H5Eprint2(stack, stderr); };
  H5Eset_auto2(H5E_DEFAULT, On ? print : nullptr, nullptr);
}

Handle OpenGroup(hid_t FileID, std::string_view GroupName) {
  return Handle{H5Gopen2(FileID, std::string(TrimRight(GroupName)).c_str(), GuardedLinks().Group)};
}

void CheckGroupExistence(hid_t FileID, std::string_view GroupName) {
  // Probing for a missing group fails as a matter of course and should print nothing.
  SetErrorPrinting(false);
  MakeGroup(FileID, TrimRight(GroupName));
  SetErrorPrinting(true);
}

// Lists anew even when a listing is known, and returns null on failure, leaving none stored. The
// pointer holds until the same path is listed again or the listing is forgotten.
const std::vector<std::string>* ListMembers(const OpenedGroup& Group) {
  const std::pair key(Group.FileID, std::string(Group.Path));
  Listings.erase(key);
  std::vector<std::string> names;
  const auto append = [](hid_t, const char* name, const LinkInfo*, void* list) -> herr_t {
    static_cast<std::vector<std::string>*>(list)->emplace_back(name);
    return 0;
  };
  if (VisitLinks(Group.ID, append, &names) < 0) return nullptr;
  return &(Listings[key] = {std::move(names), IsInWritableFile(Group.ID)}).Names;
}

const std::vector<std::string>* MembersOf(const OpenedGroup& Group) {
  const auto known = Listings.find({Group.FileID, std::string(Group.Path)});
  return known != Listings.end() ? &known->second.Names : ListMembers(Group);
}

void ForgetWritableListings() {
  std::erase_if(Listings, [](const auto& entry) { return entry.second.InWritableFile; });
}

void ForgetAllListings() { Listings.clear(); }

}  // namespace korva::hdf5
