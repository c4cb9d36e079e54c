#include "base/HDF5/Links.h"

#include <vector>

#include "base/HDF5/Driver.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Versions.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

/// The type of the header message that lists the external files of a dataset, in the file format.
constexpr int ExternalFileListMessage = 7;

/// While true, links are followed without a word, whatever happens.
bool QuietLinks = false;

herr_t StartLinkSearch(const char*, const char*, const char* childFile, const char*, unsigned*,
                       hid_t, void*) {
  hdf5::BeginLinkSearch(childFile, QuietLinks);
  return 0;
}

hid_t Guarded(hid_t kind) {
  const hid_t properties = Checked(H5Pcreate(kind), "GuardedLinks - ModuleHDF5 - ERR01");
  Checked(H5Pset_elink_cb(properties, StartLinkSearch, nullptr),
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
    hdf5::GuardedFileAccess();
    return Properties{{Guarded(H5P_GROUP_ACCESS), Guarded(H5P_LINK_ACCESS)},
                      Guarded(H5P_DATASET_ACCESS)};
  }();
  return made;
}

}  // namespace

const LinkAccess& GuardedLinks() { return Made().Links; }

void FollowMemberLinks(hid_t FileID, const std::string& GroupPath) {
  QuietLinks = true;
  hdf5::SetErrorPrinting(false);
  const Handle group{H5Gopen2(FileID, GroupPath.c_str(), GuardedLinks().Group)};
  std::vector<std::string> linked;
  const auto collect = [](hid_t, const char* name, const hdf5::LinkInfo* link,
                          void* list) -> herr_t {
    if (link->type != H5L_TYPE_HARD)
      static_cast<std::vector<std::string>*>(list)->emplace_back(name);
    return 0;
  };
  if (group) hdf5::VisitLinks(group, collect, &linked);
  for (const std::string& name : linked) {
    hdf5::ObjectInfo object;
    hdf5::GetObjectInfo(group, name.c_str(), &object, GuardedLinks().Object);
  }
  hdf5::SetErrorPrinting(true);
  QuietLinks = false;
}

Handle OpenDataset(hid_t Location, std::string_view GroupPath, const std::string& Name,
                   std::string_view StopText) {
  Handle dataset{H5Dopen2(Location, Name.c_str(), Made().Dataset)};
  if (!dataset) return dataset;
  // The creation properties tell, but asking for them costs a quarter of what opening and closing
  // the dataset cost. So a dataset that stores bytes in the file, which a virtual one never does,
  // and whose header lists no external files is taken at once.
  const bool listsFiles = Checked(hdf5::HeaderHolds(dataset, ExternalFileListMessage), StopText);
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
