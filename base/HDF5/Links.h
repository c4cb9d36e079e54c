// Opening objects by path, where an external link may lead into another file.
#pragma once

#include <hdf5.h>

namespace korva {

/// Access properties for opening a group, a dataset or any object by path. Through them an external
/// link is refused where its file exists and is no regular file, but a pipe, a device or a folder,
/// also through symbolic links: the library would wait for ever on a pipe. The open then fails,
/// after a line that names the file as the link stores it. The file is sought where the library
/// seeks it: a relative name in the folder of the file that holds the link, then in the working
/// directory. The properties are made on first use and last until the process ends.
struct LinkAccess {
  hid_t Group, Dataset, Object;
};

const LinkAccess& GuardedLinks();

}  // namespace korva
