// Sequential text files, each open on a unit number of the caller's choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva {

bool FileExists(const std::string& Name);

/// Whether `Name` leads, perhaps through links, to a plain file on disk, and not to a directory, a
/// pipe or a device.
bool IsRegularFile(const std::string& Name);

/// Whether `Name` leads, perhaps through links, to a directory.
bool IsDirectory(const std::string& Name);

/// Whether both names lead to one existing file, through whatever links.
bool SameFile(const std::string& Name, const std::string& Other);

/// The same text for two names that lead to one file, through whatever links: the file itself where
/// it exists, else the place where opening the name to write would make it. A name where no file
/// can be made has a text of its own.
std::string FileIdentity(const std::string& Name);

/// The standard stream, "standard output" or "standard error", that goes to the file that `Name`
/// leads to, through whatever links; none where neither goes to it, or it is no regular file.
std::optional<std::string> StreamInto(const std::string& Name);

/// Why opening `Name` to read and write, and to make the file where it is not there yet, would
/// fail: the system's reason, as `errno` gives it, or 0 where it would not. A file that is there
/// is opened so, without truncation, and closed. A symbolic link is followed as the system follows
/// it, also where it leads nowhere yet. Nothing is made or changed.
int WhyNotWritable(const std::string& Name);

/// Whether somebody holds a lock on the file, as the HDF5 library does on every file it has open.
bool FileIsLocked(const std::string& Name);

bool UnitInUse(int Unit);

/// False when the unit is in use, or `Name` is not a regular file that can be read. A file that
/// opens is noted as read by the run.
[[nodiscard]] bool OpenForReading(int Unit, const std::string& Name);

/// Creates the file, or empties it, if it is a regular file of its own. False when the unit is in
/// use or the file cannot be written, and when `Name` is a symbolic link, a second name of a file
/// (a hard link), the file that a standard stream goes to, a directory, a pipe or a device: what
/// is written never lands in another file. A file that opens is noted as written by the run.
[[nodiscard]] bool OpenForWriting(int Unit, const std::string& Name);

/// Frees the unit. False when it was not in use or the file failed to close.
bool CloseUnit(int Unit);

/// Reads the next line; false at the end of the file. A line ends at LF, at CR LF, or with the
/// file, which also takes off a CR just before it. Of a line of more than `MaxLength` characters
/// only the first `MaxLength` are read, and kept as they are, a last CR too; the next read goes on
/// with the rest. A line of exactly `MaxLength` characters is read whole, its ending with it; a CR
/// after them that is followed neither by LF nor by the end of the file begins the rest. `Ended`,
/// when given, tells whether the line had an ending of its own (LF, CR LF or that last CR), rather
/// than being ended by the file or cut. A failed read stops the run.
bool ReadLine(int Unit, std::string& Line, std::size_t MaxLength, bool* Ended = nullptr);

/// Appends `Line` and a line feed, and passes them to the system at once. Stops the run when the
/// unit is not open for writing or the write fails.
void WriteLine(int Unit, std::string_view Line);

}  // namespace korva
