// Checked calls of the HDF5 library, and identifiers that close themselves.
#pragma once

#include <hdf5.h>

#include <string_view>

namespace korva {

/// Stops the run after a failed library call. When the cause is a full disk, a line says so. When
/// it is a want of memory, the stop is that of a failed allocation.
[[noreturn]] void StopOnLibraryFailure(std::string_view StopText);

/// The result of a library call, unless it is negative: then the run stops.
template <class Result>
Result Checked(Result result, std::string_view StopText) {
  if (result < 0) StopOnLibraryFailure(StopText);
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

  /// Closes it now and stops the run if that fails. Closing is when buffered data are written, so
  /// whatever was written to is closed this way.
  void Close(std::string_view StopText);

 private:
  hid_t id_;
};

}  // namespace korva
