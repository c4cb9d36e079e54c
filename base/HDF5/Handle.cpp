#include "base/HDF5/Handle.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/HDF5/Driver.h"
#include "base/HDF5/Instance.h"
#include "base/HDF5/Versions.h"
#include "platform/Machine.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

/// More than zlib takes for one stream, and than the library frees after a failed read of a small
/// chunk or a failed close.
constexpr double FilterProbeBytes = 1 << 20;

/// Where this much can still be mapped after an allocation of the library failed, that allocation
/// alone was larger than what the process may have, which no field that the run has room for asks.
constexpr double RoomLeftBytes = 64 << 20;

/// What the library's latest failure tells, in the entries of its error stack and in the system's
/// error number.
struct Failure {
  int SystemError = 0;  ///< The last that an entry records, or 0.
  /// What the system said last, since the last checked call that succeeded, or 0.
  int SystemSaid = 0;
  /// Whether it has any entry: without memory, the library cannot record one.
  bool Recorded = false;
  bool SaysNoMemory = false, InFilter = false;
  /// Whether the call that failed changes a file: it writes, flushes or creates. The outermost
  /// entry names it.
  bool ChangedFile = false;
  /// Whether the library could not start: the entry into a call says so.
  bool NotStarted = false;
  /// Whether the innermost entry, where the library met the fault, speaks of a version: that of a
  /// part of the file format which this series does not know, as newer series write.
  bool UnknownVersion = false;
  /// Whether the library failed while it opened a file: an entry says that it could not.
  bool InFileOpen = false;
};

/// Whether the failure that stops the run is that of a close, and whether a call has failed at all.
bool InClose = false, AfterFailedCall = false;

/// Whether a failed call has been judged to have asked for more memory than the machine has, since
/// the last checked call that succeeded.
bool AskedTooMuch = false;

/// Whether `text` holds the word "version", and not only as a part of another word, such as
/// "conversion".
bool SpeaksOfVersion(const char* text) {
  constexpr std::string_view word = "version";
  for (const char* found = text; (found = std::strstr(found, word.data())); found += word.size())
    if (found == text || !std::isalpha(static_cast<unsigned char>(found[-1]))) return true;
  return false;
}

Failure LatestFailure() {
  const auto visit = [](unsigned depth, const H5E_error2_t* entry, void* data) -> herr_t {
    auto& failure = *static_cast<Failure*>(data);
    failure.Recorded = true;
    if (depth == 0 && entry->func_name) {
      const std::string_view call = entry->func_name;
      for (const std::string_view change : {"write", "flush", "create"})
        failure.ChangedFile |= call.find(change) != std::string_view::npos;
    }
    // The library records the system's error number in the text, after this label.
    constexpr std::string_view label = "errno = ";
    if (const char* found = entry->desc ? std::strstr(entry->desc, label.data()) : nullptr)
      failure.SystemError = std::atoi(found + label.size());
    // The class of an entry tells where the library was, the minor number what went wrong.
    failure.SaysNoMemory |= entry->min_num == H5E_NOSPACE || entry->min_num == H5E_CANTALLOC;
    failure.InFilter |= entry->maj_num == H5E_PLINE;
    failure.NotStarted |= entry->maj_num == H5E_FUNC && entry->min_num == H5E_CANTINIT;
    failure.InFileOpen |= entry->min_num == H5E_CANTOPENFILE;
    // The entries lead from the call down to where the fault was met; the last one tells. The
    // series name a version that they do not know under different minor numbers, but in words.
    failure.UnknownVersion =
        entry->min_num == H5E_VERSION || (entry->desc && SpeaksOfVersion(entry->desc));
    return 0;
  };
  Failure failure{.SystemSaid = errno};
  H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, visit, &failure);
  return failure;
}

/// After a failed write or close the library holds freed objects, and crashes when it meets them.
void AbandonLibrary() { SetStopAction(nullptr); }

bool LackedMemory(const Failure& failure) {
  if (failure.SystemError == ENOMEM) return true;
  if (IsFullDisk(failure.SystemError)) return false;
  if (failure.SaysNoMemory) return true;
  // A filter says no more than that it failed, and the 1.14 series keeps not even what failed
  // inside it; a close that failed may not say why at all; and a call that failed for want of
  // memory may have had none to record its failure with. The system may still have said so.
  const bool untold = failure.InFilter || (InClose && failure.SystemError == 0) ||
                      (AfterFailedCall && !failure.Recorded);
  return untold && (failure.SystemSaid == ENOMEM || !CanMap(FilterProbeBytes));
}

/// ": " and `known`, the file in which the driver saw the library fail, else the file that the
/// module works on, or nothing where no file is known.
std::string InFile(std::string_view known) {
  if (!known.empty()) return Join(": ", known);
  const hdf5::HDF5Instance* file = hdf5::CurrentHDF5Object;
  return file ? Join(": ", file->FileName) : "";
}

StopCause CauseOfFailure() {
  const Failure failure = LatestFailure();
  // Kept for the stop, which writes it after its notes.
  static std::string line;
  if (AskedTooMuch || LackedMemory(failure)) {
    if (!CanMap(RoomLeftBytes)) return {.LackedMemory = true};
    // Where an open failed, the driver knows the file that the library was opening, which may be
    // one that a link leads to. Else the call failed in the module's file.
    line = Join(" This file asks for more memory than the machine has, and may be damaged",
                InFile(failure.InFileOpen ? hdf5::FileOpenedLast() : ""));
    return {.LackedMemory = true, .Line = line};
  }
  if (failure.NotStarted) {
    std::string settings;
    for (const char* name : {"HDF5_DRIVER", "HDF5_VOL_CONNECTOR"})
      if (const char* value = std::getenv(name))
        settings += Join(settings.empty() ? "" : " and ", name, "=", value);
    line = Join(" The HDF5 library ", hdf5::VersionInUse(), " could not start",
                settings.empty() ? "" : "; " + settings + " in the environment may be why", ".");
  } else if (failure.UnknownVersion) {
    // The file that holds the version is the one that the library read last, also where a link
    // led there.
    line = Join(" This file needs a newer HDF5 library than ", hdf5::VersionInUse(),
                ", which this run uses, or is damaged", InFile(hdf5::FileReadLast()));
  }
  return {.Line = line};
}

}  // namespace

bool IsFullDisk(int Error) { return Error == ENOSPC || Error == EDQUOT || Error == EFBIG; }

bool LibraryLackedMemory() { return LackedMemory(LatestFailure()); }

void AskLibraryAtStops() { SetStopQuestion(CauseOfFailure); }

void StopIfCallLackedMemory() {
  AskLibraryAtStops();
  AfterFailedCall = true;
  if (LibraryLackedMemory()) {
    if (!CanMap(RoomLeftBytes)) StopOutOfMemory();
    AskedTooMuch = true;
  }
  AfterFailedCall = false;
}

void RecordIfCallLackedMemory(const char* Function) {
  AfterFailedCall = true;
  const bool lacked = LibraryLackedMemory();
  AfterFailedCall = false;
  if (lacked)
    H5Epush2(H5E_DEFAULT, __FILE__, Function, __LINE__, H5E_ERR_CLS, H5E_RESOURCE, H5E_CANTALLOC,
             "a call of the library failed for want of memory");
}

void ForgetEarlierFailures() {
  errno = 0;
  AskedTooMuch = false;
}

void StopOnLibraryFailure(std::string_view StopText) {
  AskLibraryAtStops();
  AfterFailedCall = true;
  const Failure failure = LatestFailure();
  const int error = failure.SystemError;
  if (IsFullDisk(error)) {
    AbandonLibrary();
    Print("The disk is full, or a limit on its use is reached: ", std::strerror(error));
    if (hdf5::CurrentHDF5Object) PrintWhole("Incomplete file: ", hdf5::CurrentHDF5Object->FileName);
  } else if (failure.ChangedFile && LibraryLackedMemory()) {
    // The library has met a failed allocation half way through changing a file, and a flush can
    // then crash it.
    AbandonLibrary();
  }
  Stop(StopText);
}

Handle::Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  std::swap(id_, other.id_);
  return *this;
}

Handle::~Handle() {
  if (id_ >= 0) H5Idec_ref(id_);
}

void Handle::Close(std::string_view StopText) {
  const hid_t id = std::exchange(id_, H5I_INVALID_HID);
  if (H5Idec_ref(id) >= 0) return;
  if (id >= 0) AbandonLibrary();
  InClose = id >= 0;
  StopOnLibraryFailure(StopText);
}

}  // namespace korva
