// How a run ends.
#pragma once

#include <string_view>

namespace korva {

/// Ends the run with exit status 1. `Text`, unless it is empty, goes to standard error as one line.
/// Everything written to the screen and to text files before is kept.
[[noreturn]] void Stop(std::string_view Text = {});

/// Stops because memory could not be had.
[[noreturn]] void StopOutOfMemory();

/// Names the one action that saves open work before a stop ends the process.
void SetStopAction(void (*Action)());

/// From now on a failed allocation is a stop, and exceeding the file size limit is a failed write,
/// where either would otherwise kill the process with a signal.
void TrapResourceFailures();

}  // namespace korva
