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
// names of a group are listed once and remembered.

/// The names of the members in ascending byte order; null when they cannot be listed.
const std::vector<std::string>* MembersOf(hid_t GroupID);

/// To be called when a group gets a member.
void ForgetMembers(hid_t GroupID);

/// Forgets every group of a file.
void ForgetGroups(hid_t FileID);

}  // namespace korva::hdf5
