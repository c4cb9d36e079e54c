// Opening objects by path, where a link may lead into another file, and datasets whose values may
// lie outside their file.
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>

#include "base/HDF5/Handle.h"

namespace korva {

/// Access properties for opening a group or any object by path. Through them an external link is
/// followed only into a file that is safe to read. The places of the file are judged in the order
/// in which the library seeks it: an absolute name as it stands; the name, or the last part of an
/// absolute one, in each folder of the environment variable HDF5_EXT_PREFIX (separated by ":"), in
/// the folder of the file that holds the link, in the working directory, and in the folder that
/// holds the link's file once its symbolic links are resolved. A place that holds nothing, a
/// folder, or a file without the HDF5 signature is passed over, as the library passes over it. The
/// first other place decides: a pipe, a device or a socket is refused, since the library would wait
/// for ever on a pipe, and so is a file that this run writes; any other file is followed, and noted
/// as read by the run. Where no place is left the link is refused too. A refused link fails to
/// open, after a line that names the file as the link stores it. The properties are made on first
/// use and last until the process ends.
struct LinkAccess {
  hid_t Group, Object;
};

const LinkAccess& GuardedLinks();

/// Opens the dataset `Name` of the group or file `Location`, through the guarded links; false when
/// it cannot be opened. Stops the run with `StopText`, after a line that names `GroupPath`/`Name`,
/// when the values of the dataset are not stored in its own file: in external raw-data files, or
/// in other datasets that a virtual one maps. The library would read them from wherever those
/// lead, be it a pipe, a device or the output being written; results files never hold them.
Handle OpenDataset(hid_t Location, std::string_view GroupPath, const std::string& Name,
                   std::string_view StopText);

}  // namespace korva
