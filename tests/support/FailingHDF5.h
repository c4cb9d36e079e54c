// Failures of the HDF5 library on demand: the calls that a program makes of the library, counted
// in the order of their making, and one of them failed as the library fails.
//
// FailingHDF5.cpp defines every library function that the module and the tool call, and forwards
// each to the library. Preloaded into a process of the tool (as the library `failing_hdf5`), it is
// steered by the environment; linked into a test program, by the calls below. A call counts when it
// comes from outside the library, so that the library's own use of its functions is not seen; the
// file driver's callbacks are this program's code, and their calls count. `H5open` counts only
// until it has once succeeded: after that it returns at once and cannot fail, and the library's
// macros call it with almost every use of a type or a class of errors. The functions of the error
// stack are not replaced: through them a failure is told.
//
// Environment of a preloaded process: OSTREL_FAIL_CALL, the number of the call that fails (none
// where it is unset or 0); OSTREL_FAIL_AS, the name of the way (below); OSTREL_CALL_LOG, a file to
// which the name of every counted call is appended as it is made, one a line.
#pragma once

#include <string>
#include <string_view>

namespace korva::test {

/// How a call fails: its result says that it failed, and it leaves no effect.
enum class CallFailure {
  /// With an entry of its own on the error stack, which the library reports as it reports its own
  /// failures where printing of errors is on.
  Recorded,
  /// With the entry that a system call gives in the library, its error number EIO, which is also
  /// left in errno.
  RecordedSystemError,
  /// With no entry, while memory can be had.
  Silent,
  /// The same, where the first counted call, which succeeded, has left ENOMEM in errno, as a call
  /// may that met a want of memory on a path that it gave up.
  SilentAfterStaleNoMemory,
  /// With no entry, and ENOMEM in errno: the system had no memory for it.
  SilentSayingNoMemory,
  /// With no entry, and no more than 256 KiB to map beyond what the process has mapped, until the
  /// next call of the library.
  SilentWithoutRoom,
};

inline constexpr CallFailure CallFailures[] = {CallFailure::Recorded,
                                               CallFailure::RecordedSystemError,
                                               CallFailure::Silent,
                                               CallFailure::SilentAfterStaleNoMemory,
                                               CallFailure::SilentSayingNoMemory,
                                               CallFailure::SilentWithoutRoom};

/// Its name, as OSTREL_FAIL_AS takes it.
inline std::string_view NameOf(CallFailure How) {
  switch (How) {
    case CallFailure::Recorded:
      return "recorded";
    case CallFailure::RecordedSystemError:
      return "recorded-system-error";
    case CallFailure::Silent:
      return "silent";
    case CallFailure::SilentAfterStaleNoMemory:
      return "silent-after-stale-no-memory";
    case CallFailure::SilentSayingNoMemory:
      return "silent-saying-no-memory";
    case CallFailure::SilentWithoutRoom:
      return "silent-without-room";
  }
  return "";
}

/// Whether the failure is one for want of memory, as a program should tell it.
inline bool LacksMemory(CallFailure How) {
  return How == CallFailure::SilentSayingNoMemory || How == CallFailure::SilentWithoutRoom;
}

/// Whether memory is still to be had after it: then the call only asked for more than there is,
/// as a damaged file makes it, and a program should name what it was reading.
inline bool LeavesMemory(CallFailure How) { return How != CallFailure::SilentWithoutRoom; }

/// From now on counts the calls of the library, and fails the call `At` (from 1) as `How`; none
/// where `At` is 0. Each counted call is appended to the file `Log` unless it is empty.
void FailLibraryCall(long At, CallFailure How, const std::string& Log = {});

/// The number of calls counted since.
long CountedCalls();

}  // namespace korva::test
