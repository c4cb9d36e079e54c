// The start and the end of a run, and its file units.
#pragma once

#include <optional>
#include <string_view>

namespace korva {

/// The list, in the working directory, that names the files of a run.
inline constexpr std::string_view FileListName = "nomfich.dat";

/// Units of the message log and the keyword log; 0 before `StartupKorva`.
inline int LogUnit = 0;
inline int KeywordLogUnit = 0;

/// The first call of a run. Seeds the random source, writes the banner and opens
/// Error_and_Messages_<n>.log and UsedKeyWords_<n>.dat, each under the first number from 1 to 9999
/// that can be written. An earlier log of that number is replaced.
void StartupKorva(std::string_view ModelName);

/// The last call of a run. Closes the logs, reports the times (seconds) and exits with status 0.
/// The work-cycle times are reported only when both are given.
[[noreturn]] void ShutdownKorva(std::string_view ModelName, float TotalElapsedTime,
                                float TotalCPUTime, std::optional<float> WorkcycleElapsedTime = {},
                                std::optional<float> WorkcycleCPUTime = {});

inline constexpr int CloseFile = 0;
inline constexpr int OpenFile = 1;

/// `OpenFile` sets `Unit` to the first free unit from 9; it is not reserved until a file is opened
/// on it. `CloseFile` closes `Unit`, with a warning and `StatusCloseWarning` when that fails or it
/// was not open. Any other code stops the run.
void UnitsManager(int& Unit, int OpenClose, int* STAT = nullptr);

}  // namespace korva
