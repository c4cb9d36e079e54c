// The file driver through which every file of the module is made or opened, and every file that a
// link of them leads to. Private to the module.
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>

namespace korva::hdf5 {

/// The file access properties that choose the guarded driver, and the oldest file format that holds
/// what is written. They are made on first use and last until the process ends.
hid_t GuardedFileAccess();

/// Opens the file `Name` through the guarded driver, read-only or with `H5F_ACC_RDWR`; negative
/// when that fails. Files that external links of it lead to, in chains too, inherit the driver.
///
/// The driver reads and writes as the library's default one does, and locks a file in the same
/// way, so that a file that a writer holds is passed over as before. What it adds is at the open
/// that the library makes, in whatever order the library tries its places: a pipe, a device or a
/// socket is refused, since the library would wait for ever on a pipe or crash on a device, and
/// so is a file that this run writes, when a link leads to it. Each file that it opens is noted as
/// read. A refusal prints a line that names the file, or the link as it stores its file, and
/// fails every further place of the same search, so that the open fails even where a later place
/// would have opened: what the library meets first decides. From the 2.x series on, a place of a
/// link under a relative name is passed over under a working directory of 1,024 characters or
/// more, where the library could not name its folder and would end the process.
hid_t OpenThroughDriver(const std::string& Name, unsigned Flags);

/// Makes the file `Name`, replacing one that is there, through the same driver, so that the
/// library knows it for the same file when it is opened again while open. Not noted as read. A
/// full disk, or a limit on the size of files, that the library meets as it makes the file stops
/// the run with `StopText` at once, as `StopOnLibraryFailure` tells it: the 2.x series would end
/// the process as it gives up the file.
hid_t CreateThroughDriver(const std::string& Name, std::string_view StopText);

/// Opens a file again for writing after a flush, not noted as read: it was noted when first opened.
hid_t ReopenThroughDriver(const std::string& Name);

/// The name under which the library is given the file `Name`. The library names the folder of a
/// file from the name that it is given, and cannot do so for a relative one under a working
/// directory of 1,024 characters or more: then it seeks linked files elsewhere first, and the 2.x
/// series even ends the process at the first dataset. An absolute name spares that, where it fits
/// into the system's limit for a name. Else, and where the working directory cannot be had, the
/// name stays as it is.
std::string NameForLibrary(const std::string& Name);

/// Whether the library can work with the file `Name` under that name: not the 2.x series, under a
/// relative name in a working directory of 1,024 characters or more.
bool LibraryCanOpen(const std::string& Name);

/// The file that the driver opened last for the library, whether or not the library could then
/// read it: under the caller's name where it was opened by its own name, else under the name of
/// the place where the library found the file of a link. Empty before the first.
std::string_view FileOpenedLast();

/// The file from which the driver read last for the library, named as `FileOpenedLast` names it.
/// Where the library meets a version of the file format that it does not know, this is the file
/// that holds it, also where a link led there: the library reads an object of a linked file anew
/// each time it follows the link, since it closes that file after each use, and decodes the object
/// as it opens it. Empty before the first read.
std::string_view FileReadLast();

/// Tells the driver that the library now seeks the file of an external link that stores the name
/// `Stored`. While `Quiet`, a refusal prints nothing.
void BeginLinkSearch(const char* Stored, bool Quiet);

}  // namespace korva::hdf5
