// Opening objects by path, where a link may lead into another file, and datasets whose values may
// lie outside their file.
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/HDF5/Handle.h"

namespace korva {

/// Access properties for opening a group or any object by path. The file of an external link is
/// opened through the driver of the file that holds the link, so that a file opened by
/// `ConstructHDF5` to be read passes its links' files through the guarded driver: each place that
/// the library tries is judged as the library opens it, a pipe, a device, a socket or a file that
/// this run writes is refused, and every file that is opened is noted as read. A refused link
/// fails to open, after a line that names the file as the link stores it. The properties are made
/// on first use and last until the process ends.
struct LinkAccess {
  hid_t Group, Object;
};

const LinkAccess& GuardedLinks();

/// Follows each soft and external link among the members of the group `GroupPath` of `FileID`, so
/// that the files they lead to are opened, and noted as read, now rather than when the members are
/// read. Quietly: the names of the members whose links cannot be followed, or are refused, are
/// handed back without a word. A group that cannot be opened or listed stops the run (ERR01),
/// naming it.
std::vector<std::string> FollowMemberLinks(hid_t FileID, const std::string& GroupPath);

/// Opens the dataset `Name` of the group or file `Location`, through the guarded links; false when
/// it cannot be opened. Stops the run with `StopText`, after a line that names `GroupPath`/`Name`,
/// when the values of the dataset are not stored in its own file: in external raw-data files, or
/// in other datasets that a virtual one maps. The library would read them from wherever those
/// lead, be it a pipe, a device or the output being written; results files never hold them.
Handle OpenDataset(hid_t Location, std::string_view GroupPath, const std::string& Name,
                   std::string_view StopText);

}  // namespace korva
