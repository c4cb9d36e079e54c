// The record of an open file, and what the module's topics share. Private to the module.
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/GlobalData/ObjectTable.h"
#include "base/HDF5/Handle.h"
#include "base/ModuleGlobalData.h"

namespace korva::hdf5 {

struct HDF5Instance {
  int InstanceID = 0;
  /// Not a `Handle`: files still open when the process exits are closed by the library, which may
  /// have ended before this record does.
  hid_t FileID = H5I_INVALID_HID;
  std::string FileName;
  IndexWindow Limits;
};

inline ObjectTable<HDF5Instance> Files{HDF5Module, "ModuleHDF5 - LocateObjHDF5 - ERR01"};

/// The object that the running operation works on, for its messages.
inline HDF5Instance* CurrentHDF5Object = nullptr;

/// The test with which an operation begins: the object if it is idle, else null.
inline HDF5Instance* Ready(int HDF5ID, int* STAT) {
  return CurrentHDF5Object = Files.IfIdle(HDF5ID, STAT);
}

/// The library's own error reports on standard error, switched for the whole process.
void SetErrorPrinting(bool On);

/// False when the group cannot be opened.
Handle OpenGroup(hid_t FileID, std::string_view GroupName);

/// Makes the missing groups of a path, parents first. Leaves error printing on.
void CheckGroupExistence(hid_t FileID, std::string_view GroupName);

// The library takes time in proportion to a group's size to find one member by position, so the
// names of a group are listed once and remembered under its path. Links and names with a "/" hide
// which groups a write changes, so it counts as changing every file that is open for writing.

struct OpenedGroup {
  hid_t FileID;
  std::string_view Path;
  hid_t ID;
};

/// The names of the members in ascending byte order, listed afresh; null when that fails.
const std::vector<std::string>* ListMembers(const OpenedGroup& Group);

/// The same, as remembered if they are.
const std::vector<std::string>* MembersOf(const OpenedGroup& Group);

/// To be called when a group or a dataset is made.
void ForgetWritableListings();

/// To be called when a file is opened or closed.
void ForgetAllListings();

}  // namespace korva::hdf5
