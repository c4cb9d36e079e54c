// Writers of the message log and the keyword log, for use between start-up and shut-down.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Severities and types of a message. Any other value is written as UNKNOWN.
inline constexpr int SeverityFatal = 1;
inline constexpr int SeverityWarning = 2;
inline constexpr int ErrorInternal = 1;
inline constexpr int ErrorOutOfMemory = 2;
inline constexpr int ErrorKeyword = 3;

/// Writes a message to the message log and, if `Screen`, to the screen. A fatal one then closes
/// both logs and stops the run.
void SetErrorMessage(int Severity, int ErrorType, std::string_view Message, bool Screen = true);

/// The same with a date. Severity, type and message are cut to 60 columns together.
void SetErrorTime(int Severity, int ErrorType, std::string_view Message, float Year, float Month,
                  float Day, float Hour, float Minute, float Second, bool Screen = true);

/// A date as messages show it, each component truncated: "2004: 3: 5: 7: 8: 9".
std::string DateTimeField(float Year, float Month, float Day, float Hour, float Minute,
                          float Second);

/// Reports a missing keyword in the message log. `STAT` is always `StatusOk`.
void WriteErrorMessage(std::string_view Keyword, std::string_view Description, int* STAT = nullptr);

/// Records one lookup in the keyword log. The value shows 60 characters, the other texts 25. An
/// unknown search type repeats that of the line before.
void LogKeyWord(std::string_view Keyword, int SearchType, std::string_view ClientModule,
                std::string_view DefaultText, bool CaseSensitive, std::string_view ValueText);

/// A program that wants a time-step log opens it on `DTLogUnit` and sets `DTLogEnabled`.
inline int DTLogUnit = 0;
inline bool DTLogEnabled = false;

/// Writes one line of the time-step log, if it is enabled.
void WriteDTLog(std::string_view ModuleName, int Iteration, float TimeStep);

}  // namespace korva
