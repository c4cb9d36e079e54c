#include "base/HDF5/Handle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/HDF5/Instance.h"
#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

/// The system's error number behind the library's latest failure, or 0.
int SystemError() {
  const auto visit = [](unsigned, const H5E_error2_t* entry, void* number) -> herr_t {
    constexpr std::string_view label = "errno = ";
    if (const char* found = entry->desc ? std::strstr(entry->desc, label.data()) : nullptr)
      *static_cast<int*>(number) = std::atoi(found + label.size());
    return 0;
  };
  int number = 0;
  H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, visit, &number);
  return number;
}

/// Whether the library's latest failure began where it could not have memory.
bool LackedMemory() {
  const auto visit = [](unsigned, const H5E_error2_t* entry, void* lacked) -> herr_t {
    if (entry->maj_num == H5E_RESOURCE &&
        (entry->min_num == H5E_NOSPACE || entry->min_num == H5E_CANTALLOC))
      *static_cast<bool*>(lacked) = true;
    return 0;
  };
  bool lacked = false;
  H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, visit, &lacked);
  return lacked;
}

/// After a failed write or close the library holds freed objects, and crashes when it meets them.
void AbandonLibrary() { SetStopAction(nullptr); }

}  // namespace

void StopOnLibraryFailure(std::string_view StopText) {
  const int error = SystemError();
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
    AbandonLibrary();
    Print("The disk is full, or a limit on its use is reached: ", std::strerror(error));
    if (hdf5::CurrentHDF5Object) PrintWhole("Incomplete file: ", hdf5::CurrentHDF5Object->FileName);
  }
  if (LackedMemory()) StopOutOfMemory();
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
  StopOnLibraryFailure(StopText);
}

}  // namespace korva
