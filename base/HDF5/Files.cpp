/*
 * Makes, opens, flushes and closes HDF5 files, each held in an object that callers reach by an
 * integer identifier. `ConstructHDF5` hands that identifier out, the calls in between look the
 * object up with `Ready` and do nothing more when it yields none, and `KillHDF5` gives it back. A
 * library call that fails here ends the run under a text of its own, so the code tells which step
 * failed. `CloseOpenFiles`, installed at each construction, covers a stop that comes while files
 * are open.
 */
#include "base/HDF5/Files.h"

#include <utility>

#include "base/HDF5/Driver.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Links.h"
#include "base/HDF5/Versions.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {

using namespace hdf5;

namespace {

/// Runs before a stop, so that the datasets written so far can be read. Flushing is not enough: a
/// file in the newest format is marked as in use until it and everything in it are closed.
void CloseOpenFiles() {
  SetErrorPrinting(false);
  bool flushed = true;
  // A failure is only remembered here, so that the files after it are still flushed.
  for (const auto& [id, file] : Files)
    if (file.FileID >= 0 && H5Fflush(file.FileID, H5F_SCOPE_LOCAL) < 0) flushed = false;
  // The library can crash when it goes on closing after a failed write.
  if (!flushed) return;
  // One identifier is asked for at a time, since closing it can end others too. An object with
  // three references comes round three times. A failed release has to leave the loop, which would
  // otherwise get the same identifier again without end.
  for (hid_t id; H5Fget_obj_ids(H5F_OBJ_ALL, H5F_OBJ_ALL, 1, &id) == 1;)
    if (H5Idec_ref(id) < 0) return;
}

// The identifier is taken out of the object before the close, so no later step can use a closed
// one. Listings go first because they are keyed by it. A negative identifier ends in a stop with
// `stopText` as well.
void Close(HDF5Instance& file, std::string_view stopText) {
  CurrentHDF5Object = &file;
  const StopNote closing{Join(" This file cannot be closed: ", file.FileName)};
  ForgetAllListings();
  Handle{std::exchange(file.FileID, H5I_INVALID_HID)}.Close(stopText);
}

}  // namespace

void GetHDF5FileAccess(int* Create, int* ReadOnly, int* ReadWrite) {
  SetIfGiven(Create, AccessCreate);
  SetIfGiven(ReadOnly, AccessReadOnly);
  SetIfGiven(ReadWrite, AccessReadWrite);
}

void RequireUnlocked(const std::string& FileName, std::string_view StopText) {
  if (!FileIsLocked(FileName)) return;
  PrintWhole("This file cannot be replaced while a program has it open: ", FileName);
  Stop(StopText);
}

void RequireNameForLibrary(const std::string& FileName, std::string_view StopText) {
  if (LibraryCanOpen(FileName)) return;
  Print("The working directory is too deep for this HDF5 library, ", VersionInUse(), ".");
  Print("The absolute name of a file is too long there, and under a relative name");
  PrintWhole("the library could not name its folder: ", FileName);
  Stop(StopText);
}

void ConstructHDF5(int& HDF5ID, std::string_view FileName, int Access, int* STAT) {
  if (Files.Ready(HDF5ID) != StatusOff) Stop("ModuleHDF5 - ConstructHDF5 - ERR99");
  HDF5Instance& file = Files.AllocateInstance();
  CurrentHDF5Object = &file;
  file.FileName = TrimRight(FileName);
  const StopNote opening{Join(
      Access == AccessCreate ? " This file cannot be created: " : " This file cannot be opened: ",
      file.FileName)};
  // Starts the library explicitly, so that a failure to start stops under ERR00 and is not taken
  // for a fault of the file.
  Checked(H5open(), "ConstructHDF5 - ModuleHDF5 - ERR00");
  SetStopAction(CloseOpenFiles);
  // A listed path can lead through an external link, and a file made below may change what it
  // shows.
  ForgetAllListings();

  if (Access == AccessCreate) {
    constexpr std::string_view stopText = "ConstructHDF5 - ModuleHDF5 - ERR01";
    // The library would empty the file first, and only then find that it is locked.
    RequireNameForLibrary(file.FileName, stopText);
    RequireUnlocked(file.FileName, stopText);
    file.FileID = Checked(CreateThroughDriver(file.FileName, stopText), stopText);
  } else if (Access == AccessReadOnly) {
    constexpr std::string_view stopText = "ConstructHDF5 - ModuleHDF5 - ERR02";
    RequireNameForLibrary(file.FileName, stopText);
    file.FileID = Checked(OpenThroughDriver(file.FileName, H5F_ACC_RDONLY), stopText);
    // Made while the file is named: its objects are opened through them.
    GuardedLinks();
  } else if (Access == AccessReadWrite) {
    constexpr std::string_view stopText = "ConstructHDF5 - ModuleHDF5 - ERR03";
    RequireNameForLibrary(file.FileName, stopText);
    file.FileID = Checked(OpenThroughDriver(file.FileName, H5F_ACC_RDWR), stopText);
  }

  HDF5ID = file.InstanceID;
  SetIfGiven(STAT, StatusOk);
}

void HDF5SetLimits(int HDF5ID, const HDF5Limits& Limits, int* STAT) {
  HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  IndexWindow& window = file->Limits;
  window = {Limits.ILB.value_or(window.ILB), Limits.IUB.value_or(window.IUB),
            Limits.JLB.value_or(window.JLB), Limits.JUB.value_or(window.JUB),
            Limits.KLB.value_or(window.KLB), Limits.KUB.value_or(window.KUB)};
}

void HDF5CreateGroup(int HDF5ID, std::string_view GroupName, int* STAT) {
  if (const auto* file = Ready(HDF5ID, STAT)) CheckGroupExistence(file->FileID, GroupName);
}

void GetHDF5FileID(int HDF5ID, hid_t& FileID, int* STAT) {
  if (const auto* file = Ready(HDF5ID, STAT)) FileID = file->FileID;
}

void HDF5FlushMemory(int HDF5ID, int* STAT) {
  HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  const StopNote flushing{Join(" This file cannot be written out: ", file->FileName)};
  Checked(H5Fflush(file->FileID, H5F_SCOPE_LOCAL), "HDF5FlushMemory - ModuleHDF5 - ERR01");
  Close(*file, "HDF5FlushMemory - ModuleHDF5 - ERR02");
  // The object, its limits and the caller's `HDF5ID` stay, while the library's identifier is a new
  // one.
  file->FileID =
      Checked(ReopenThroughDriver(file->FileName), "HDF5FlushMemory - ModuleHDF5 - ERR03");
}

void KillHDF5(int& HDF5ID, int* STAT) {
  Files.Kill(HDF5ID, STAT,
             [](HDF5Instance& file) { Close(file, "KillHDF5 - ModuleHDF5 - ERR01"); });
  // The object may be gone by now, so the pointer must not outlast it. With null, a failure line
  // names no file of the module.
  CurrentHDF5Object = nullptr;
}

}  // namespace korva
