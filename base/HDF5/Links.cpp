#include "base/HDF5/Links.h"

#include <cstdint>
#include <vector>

#include "base/HDF5/Driver.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Transfer.h"
#include "base/HDF5/Versions.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

/// The types of the header messages that list the external files of a dataset and its filters, in
/// the file format.
constexpr int ExternalFileListMessage = 7, FilterPipelineMessage = 11;

/// The line before a stop after a failed question about a dataset that is open.
constexpr std::string_view UnreadableText = "This dataset cannot be read: ";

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

/// Stops the run when the dataset, stored in one piece of `stored` bytes, claims more values than
/// these hold: the library would read the rest from whatever follows in the file. Only damage to
/// its extents or its type makes such a dataset. Chunks may be missing, and then hold the fill
/// value, and a dataset that was never written has no storage at all.
void RequireStoredValues(hid_t dataset, hsize_t stored, const std::string& path,
                         std::string_view stopText) {
  const auto checked = [&](auto result) {
    return hdf5::CheckedConcerning(result, UnreadableText, path, stopText);
  };
  const Handle space{checked(H5Dget_space(dataset))}, type{checked(H5Dget_type(dataset))};
  const auto values = static_cast<hsize_t>(checked(H5Sget_simple_extent_npoints(space)));
  const hsize_t size = H5Tget_size(type);
  if (size == 0) hdf5::StopConcerning(UnreadableText, path, stopText);
  if (values <= stored / size) return;
  // Chunks that were never written are not stored: only one piece must hold every value.
  const Handle creation{checked(H5Dget_create_plist(dataset))};
  if (checked(H5Pget_layout(creation)) != H5D_CONTIGUOUS) return;
  PrintWhole("This dataset claims more values than its file stores: ", path);
  Print("Its extents and its type ask for ", std::to_string(values), " values of ",
        std::to_string(size), " bytes, in ", std::to_string(stored), " bytes.");
  Stop(stopText);
}

}  // namespace

const LinkAccess& GuardedLinks() { return Made().Links; }

std::vector<std::string> FollowMemberLinks(hid_t FileID, const std::string& GroupPath) {
  constexpr std::string_view stopText = "FollowMemberLinks - ModuleHDF5 - ERR01";
  const Handle group{H5Gopen2(FileID, GroupPath.c_str(), GuardedLinks().Group)};
  if (!group) hdf5::StopConcerning("This group cannot be opened: ", GroupPath, stopText);
  std::vector<std::string> linked, broken;
  const auto collect = [](hid_t, const char* name, const hdf5::LinkInfo* link,
                          void* list) -> herr_t {
    if (link->type != H5L_TYPE_HARD)
      static_cast<std::vector<std::string>*>(list)->emplace_back(name);
    return 0;
  };
  hdf5::CheckedConcerning(hdf5::VisitLinks(group, collect, &linked),
                          "The members of this group cannot be listed: ", GroupPath, stopText);
  QuietLinks = true;
  hdf5::SetErrorPrinting(false);
  for (const std::string& name : linked) {
    hdf5::ObjectInfo object;
    if (hdf5::GetObjectInfo(group, name.c_str(), &object, GuardedLinks().Object) < 0)
      broken.push_back(name);
  }
  hdf5::SetErrorPrinting(true);
  QuietLinks = false;
  return broken;
}

Handle OpenDataset(hid_t Location, std::string_view GroupPath, const std::string& Name,
                   std::string_view StopText) {
  Handle dataset{H5Dopen2(Location, Name.c_str(), Made().Dataset)};
  if (!dataset) return dataset;
  const std::string path = hdf5::MemberPath(GroupPath, Name);
  const auto checked = [&](auto result) {
    return hdf5::CheckedConcerning(result, UnreadableText, path, StopText);
  };
  // The creation properties tell, but asking for them costs a quarter of what opening and closing
  // the dataset cost. So a dataset that stores bytes in the file, which a virtual one never does,
  // and whose header lists no external files is taken at once. Where its header lists filters, it
  // is stored in chunks, each of which may be missing.
  std::uint64_t messages = 0;
  checked(hdf5::HeaderMessages(dataset, messages));
  const bool listsFiles = (messages >> ExternalFileListMessage) & 1;
  const hsize_t stored = H5Dget_storage_size(dataset);
  if (!listsFiles && stored > 0) {
    if (((messages >> FilterPipelineMessage) & 1) == 0)
      RequireStoredValues(dataset, stored, path, StopText);
    return dataset;
  }
  // Nothing stored is also the answer of a failure, which leaves its report on the error stack.
  if (stored == 0 && H5Eget_num(H5E_DEFAULT) > 0)
    hdf5::StopConcerning(UnreadableText, path, StopText);
  const Handle creation{checked(H5Dget_create_plist(dataset))};
  const bool isVirtual = checked(H5Pget_layout(creation)) == H5D_VIRTUAL;
  if (!isVirtual && checked(H5Pget_external_count(creation)) == 0) return dataset;
  PrintWhole(isVirtual ? "This dataset is virtual, and takes its values from other datasets: "
                       : "This dataset keeps its values in external files: ",
             path);
  Print("Only values that are stored in the file itself are read.");
  Stop(StopText);
}

}  // namespace korva
