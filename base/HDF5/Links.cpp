#include "base/HDF5/Links.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/FileUse.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

/// The type of the header message that lists the external files of a dataset, in the file format.
constexpr int ExternalFileListMessage = 7;

/// The places where the library seeks the file of an external link, in its order.
std::vector<fs::path> PlacesOf(const char* holder, const char* stored) {
  const fs::path name(stored);
  std::vector<fs::path> places;
  if (name.is_absolute()) places.push_back(name);
  // An absolute name that leads nowhere is sought by its last part.
  const fs::path relative = name.is_absolute() ? name.filename() : name;
  if (const char* prefixes = std::getenv("HDF5_EXT_PREFIX")) {
    for (std::string_view rest = prefixes; !rest.empty();) {
      const std::string_view prefix = rest.substr(0, rest.find(':'));
      rest.remove_prefix(std::min(rest.size(), prefix.size() + 1));
      if (!prefix.empty()) places.push_back(fs::path(prefix) / relative);
    }
  }
  places.push_back(fs::path(holder).parent_path() / relative);
  places.push_back(relative);
  std::error_code error;
  const fs::path resolved = fs::canonical(holder, error);
  if (!error) places.push_back(resolved.parent_path() / relative);
  return places;
}

/// Whether the file begins with the HDF5 signature where the library looks for it: at 0, 512,
/// and at every further power of two inside the file.
bool HoldsSignature(const fs::path& place) {
  constexpr char signature[] = "\x89HDF\r\n\x1a\n";
  constexpr std::size_t length = sizeof signature - 1;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(place, error);
  std::FILE* file = error ? nullptr : std::fopen(place.c_str(), "rb");
  if (!file) return false;
  bool found = false;
  for (std::uintmax_t at = 0; !found && at + length <= size; at = at ? 2 * at : 512) {
    char bytes[length];
    found = std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
            std::fread(bytes, 1, length, file) == length &&
            std::memcmp(bytes, signature, length) == 0;
  }
  std::fclose(file);
  return found;
}

herr_t JudgeExternalLink(const char* parentFile, const char*, const char* childFile, const char*,
                         unsigned*, hid_t, void*) {
  for (const fs::path& place : PlacesOf(parentFile, childFile)) {
    const std::string name = place.string();
    if (!FileExists(name) || IsDirectory(name)) continue;
    if (!IsRegularFile(name)) {
      PrintWhole("An external link leads to no regular file: ", childFile);
      return -1;
    }
    if (!HoldsSignature(place)) continue;
    if (NotedFile(name, FileUse::Written)) {
      PrintWhole("An external link leads to a file that this run writes: ", childFile);
      return -1;
    }
    NoteFileUse(name, FileUse::Read);
    return 0;
  }
  PrintWhole("An external link leads to no HDF5 file: ", childFile);
  return -1;
}

hid_t Guarded(hid_t kind) {
  const hid_t properties = Checked(H5Pcreate(kind), "GuardedLinks - ModuleHDF5 - ERR01");
  Checked(H5Pset_elink_cb(properties, JudgeExternalLink, nullptr),
          "GuardedLinks - ModuleHDF5 - ERR02");
  return properties;
}

struct Properties {
  LinkAccess Links;
  hid_t Dataset;
};

const Properties& Made() {
  // Never closed: the library closes them when it ends, which may be after this program's data.
  static const Properties made = [] {
    Checked(H5open(), "GuardedLinks - ModuleHDF5 - ERR00");
    return Properties{{Guarded(H5P_GROUP_ACCESS), Guarded(H5P_LINK_ACCESS)},
                      Guarded(H5P_DATASET_ACCESS)};
  }();
  return made;
}

}  // namespace

const LinkAccess& GuardedLinks() { return Made().Links; }

Handle OpenDataset(hid_t Location, std::string_view GroupPath, const std::string& Name,
                   std::string_view StopText) {
  Handle dataset{H5Dopen2(Location, Name.c_str(), Made().Dataset)};
  if (!dataset) return dataset;
  // The creation properties tell, but asking for them costs a quarter of what opening and closing
  // the dataset cost. So a dataset that stores bytes in the file, which a virtual one never does,
  // and whose header lists no external files is taken at once.
  H5O_info_t object;
  Checked(H5Oget_info2(dataset, &object, H5O_INFO_HDR), StopText);
  const bool listsFiles = (object.hdr.mesg.present >> ExternalFileListMessage) & 1;
  if (!listsFiles && H5Dget_storage_size(dataset) > 0) return dataset;
  const Handle creation{Checked(H5Dget_create_plist(dataset), StopText)};
  const bool isVirtual = Checked(H5Pget_layout(creation), StopText) == H5D_VIRTUAL;
  if (!isVirtual && Checked(H5Pget_external_count(creation), StopText) == 0) return dataset;
  const std::string path =
      Join(GroupPath, GroupPath.empty() || GroupPath.ends_with('/') ? "" : "/", Name);
  PrintWhole(isVirtual ? "This dataset is virtual, and takes its values from other datasets: "
                       : "This dataset keeps its values in external files: ",
             path);
  Print("Only values that are stored in the file itself are read.");
  Stop(StopText);
}

}  // namespace korva
