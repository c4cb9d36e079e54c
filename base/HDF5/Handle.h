// Checked calls of the HDF5 library, and identifiers that close themselves.
#pragma once

#include <hdf5.h>

#include <cerrno>
#include <string_view>

namespace korva {

/// Stops the run after a failed library call. When the cause is a full disk, a line says so. After
/// a full disk, and after a want of memory in a call that writes, flushes or creates, the open
/// files are left as they are, unflushed: the library may crash when it goes on.
[[noreturn]] void StopOnLibraryFailure(std::string_view StopText);

/// Whether the system's error number says that a disk is full or that a limit on its use, or on the
/// size of a file, is reached.
bool IsFullDisk(int Error);

/// Whether the library's latest failure came of a want of memory: an entry of its error stack says
/// that memory could not be had, in whatever part of the library, or that the system had none. A
/// failed filter says no more than that it failed, which a damaged chunk also gives, a failed close
/// may name no cause at all, and a call that failed for want of memory may have recorded nothing;
/// these count only where the system said that it had no memory since the last checked call that
/// succeeded, or where this process cannot map 1 MiB more even now. A full disk is never a want of
/// memory.
bool LibraryLackedMemory();

/// Records on the error stack that the library call which has just failed, from inside a call of
/// the library, wanted memory, where it did and recorded nothing itself: the entries that the outer
/// call adds would hide that it failed so.
void RecordIfCallLackedMemory(const char* Function);

/// Ends the run as a failed allocation does when the library call that has just failed wanted
/// memory, and this process cannot map 64 MiB more even now. For a failure that is told in other
/// words than the library's, such as a missing group. Where that much can still be had, the call
/// asked for more memory than the machine has, as a damaged size in a file makes it ask: then the
/// caller goes on to name what it was reading, and the next stop ends as a failed allocation does,
/// after that line and a line that says so, unless a checked call succeeds before.
void StopIfCallLackedMemory();

/// From now on every stop with a text asks `LibraryLackedMemory` first, and when the answer is yes
/// it ends as a failed allocation does; where this process can still map 64 MiB more, after the
/// lines of the stop notes and a line that names the file, which asked for more memory than the
/// machine has, and may be damaged. Else a line before the text names the cause where the latest
/// failure shows it: that the library could not start, with the HDF5_DRIVER and
/// HDF5_VOL_CONNECTOR of the environment where they are set, or that it met a version of the file
/// format which it does not know. Both name the release of the library in use. A line names the
/// file: for a version, the file that the library read last, which holds it; else the file that
/// the library was opening when it failed, or else the file that the module works on.
/// Asked before, the question would start the library, which takes memory; so a use of the library
/// must begin with a checked call, which calls this.
void AskLibraryAtStops();

/// Forgets what the system said, and what was judged of a failed call, before a call that
/// succeeded: that tells nothing of a later failure.
void ForgetEarlierFailures();

/// The result of a library call, unless it is negative: then the run stops.
template <class Result>
Result Checked(Result result, std::string_view StopText) {
  AskLibraryAtStops();
  if (result < 0) StopOnLibraryFailure(StopText);
  ForgetEarlierFailures();
  return result;
}

/// Owns the identifier of a file, group, dataset, attribute, dataspace, type or property list. It
/// is false when the call that should have given the identifier failed.
class Handle {
 public:
  explicit Handle(hid_t id = H5I_INVALID_HID) : id_(id) {}
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  ~Handle();

  operator hid_t() const { return id_; }
  explicit operator bool() const { return id_ >= 0; }

  /// Closes it now and stops the run if that fails, leaving the open files unflushed. Closing is
  /// when buffered data are written, so whatever was written to is closed this way.
  void Close(std::string_view StopText);

 private:
  hid_t id_;
};

}  // namespace korva
