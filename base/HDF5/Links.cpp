#include "base/HDF5/Links.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/HDF5/Handle.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

/// The file that the library would open for the link: the first of its places that exists.
std::string TargetOf(const char* holder, const char* stored) {
  const fs::path name(stored);
  std::vector<fs::path> places;
  if (name.is_absolute()) places.push_back(name);
  // An absolute name that leads nowhere is sought by its last part.
  const fs::path relative = name.is_absolute() ? name.filename() : name;
  places.push_back(fs::path(holder).parent_path() / relative);
  places.push_back(relative);
  for (const fs::path& place : places)
    if (FileExists(place.string())) return place.string();
  return {};
}

herr_t RefuseIrregularFiles(const char* parentFile, const char*, const char* childFile, const char*,
                            unsigned*, hid_t, void*) {
  const std::string target = TargetOf(parentFile, childFile);
  if (target.empty() || IsRegularFile(target)) return 0;
  PrintWhole("An external link leads to no regular file: ", childFile);
  return -1;
}

hid_t Guarded(hid_t kind) {
  const hid_t properties = Checked(H5Pcreate(kind), "GuardedLinks - ModuleHDF5 - ERR01");
  Checked(H5Pset_elink_cb(properties, RefuseIrregularFiles, nullptr),
          "GuardedLinks - ModuleHDF5 - ERR02");
  return properties;
}

}  // namespace

const LinkAccess& GuardedLinks() {
  // Never closed: the library closes them when it ends, which may be after this program's data.
  static const LinkAccess access = [] {
    Checked(H5open(), "GuardedLinks - ModuleHDF5 - ERR00");
    return LinkAccess{Guarded(H5P_GROUP_ACCESS), Guarded(H5P_DATASET_ACCESS),
                      Guarded(H5P_LINK_ACCESS)};
  }();
  return access;
}

}  // namespace korva
