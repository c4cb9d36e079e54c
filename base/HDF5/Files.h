// HDF5 file objects: one per open file, each with an index window.
#pragma once

#include <hdf5.h>

#include <optional>
#include <string>
#include <string_view>

namespace korva {

inline constexpr int AccessCreate = 1;  ///< Replaces an existing file, unless that is locked.
inline constexpr int AccessReadOnly = 2;
inline constexpr int AccessReadWrite = 3;

/// Hands out the three access codes.
void GetHDF5FileAccess(int* Create, int* ReadOnly = nullptr, int* ReadWrite = nullptr);

/// Stops the run, naming the file, when it is locked: this program or another has it open.
void RequireUnlocked(const std::string& FileName, std::string_view StopText);

/// Stops the run, naming the file, where this library cannot work with it under any name that the
/// system takes: under a working directory so deep that its absolute name is too long, the 2.x
/// series would end the process.
void RequireNameForLibrary(const std::string& FileName, std::string_view StopText);

/// Creates or opens a file. `HDF5ID` must be 0 or less and receives the identifier. With an unknown
/// access code the object has no file, and the first operation that needs one stops the run. A file
/// opened to be read, or read and written, goes through the guarded driver, with the files that its
/// external links lead to: one that is no regular file stops the run (ERR02, ERR03) after a line
/// that names it. So does a name that the library cannot work with, as `RequireNameForLibrary`
/// says, also for a file to be made (ERR01).
void ConstructHDF5(int& HDF5ID, std::string_view FileName, int Access, int* STAT = nullptr);

struct HDF5Limits {
  std::optional<int> ILB{}, IUB{}, JLB{}, JUB{}, KLB{}, KUB{};
};

/// Sets those bounds of the window that are given. They are not checked until they are used.
void HDF5SetLimits(int HDF5ID, const HDF5Limits& Limits, int* STAT = nullptr);

/// Makes the missing groups of a path.
void HDF5CreateGroup(int HDF5ID, std::string_view GroupName, int* STAT = nullptr);

/// The library's identifier of the file, valid until the next flush.
void GetHDF5FileID(int HDF5ID, hid_t& FileID, int* STAT = nullptr);

/// Writes everything out, closes the file and opens it again: read-write, whatever it was before.
void HDF5FlushMemory(int HDF5ID, int* STAT = nullptr);

/// Removes a user, also of a read-locked object. The last one closes the file and sets `HDF5ID` to
/// 0; else `StatusUnknown`.
void KillHDF5(int& HDF5ID, int* STAT = nullptr);

}  // namespace korva
