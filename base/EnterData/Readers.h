// `GetData`: the typed readers of a loaded keyword file.
//
// `Flag` becomes 1 when the keyword is found and 0 when it is not. A missing keyword is no failure:
// the value is then the default, or else the null value of its type (false for a logical). A value
// that cannot be read leaves the null value and gives `StatusBadValue`. Numbers are written as
// platform/FreeRead.h describes. Every lookup by keyword goes into the keyword log.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/ModuleGlobalData.h"
#include "base/ModuleTime.h"

namespace korva {

/// Exactly one of `BufferLineNumber` and `Keyword` must be given, or the run stops.
template <class T>
struct Lookup {
  int SearchType = FromFile;
  /// Goes into the message log when the keyword is missing and has no default.
  std::optional<std::string_view> Text{};
  /// Takes this whole line as the value. A number outside the file stops the run.
  std::optional<int> BufferLineNumber{};
  std::optional<std::string_view> Keyword{};
  std::optional<T> Default{};
  std::string_view ClientModule = "Unknown Client";
  bool CaseSensitive = true;
  /// For a text: a longer value stops the run, and a longer default is cut.
  int Length = FileNameLength;
  int* STAT = nullptr;
};

void ReadInteger_New(int& Value, int EnterDataID, int& Flag, const Lookup<int>& Query);
void ReadReal_New(float& Value, int EnterDataID, int& Flag, const Lookup<float>& Query);
void ReadDble_New(double& Value, int EnterDataID, int& Flag, const Lookup<double>& Query);

/// Written as 0 or 1; any other number stops the run. An empty value is a bad one.
void ReadLogical_New(bool& Value, int EnterDataID, int& Flag, const Lookup<bool>& Query);

/// The rest of the line without its outer blanks; quotes and commas are part of it.
void ReadString_New(std::string& Value, int EnterDataID, int& Flag,
                    const Lookup<std::string>& Query);

/// Six numbers, year first, stored unchecked. Those left out by "/" or "," stay `NullReal`.
void ReadTime(TimeInstant& Value, int EnterDataID, int& Flag, const Lookup<TimeInstant>& Query);

/// The vector readers read as many values as there are blank-separated words, at most the size of
/// `Value`, and give that number in `Flag`. Fewer or more words than elements give
/// `StatusBadValue`. An unreadable value gives `StatusUnknown`, `Flag` 1 and no log line. A default
/// fills every element. Only the integer reader gives `StatusNotFound` for a missing keyword
/// without a default.
void ReadIntegerVector_New(std::span<int> Value, int EnterDataID, int& Flag,
                           const Lookup<int>& Query);
void ReadRealVector_New(std::span<float> Value, int EnterDataID, int& Flag,
                        const Lookup<float>& Query);
void ReadDbleVector_New(std::span<double> Value, int EnterDataID, int& Flag,
                        const Lookup<double>& Query);

// `GetData` is whichever reader suits the type of the value.
inline void GetData(int& Value, int ID, int& Flag, const Lookup<int>& Query) {
  ReadInteger_New(Value, ID, Flag, Query);
}
inline void GetData(float& Value, int ID, int& Flag, const Lookup<float>& Query) {
  ReadReal_New(Value, ID, Flag, Query);
}
inline void GetData(double& Value, int ID, int& Flag, const Lookup<double>& Query) {
  ReadDble_New(Value, ID, Flag, Query);
}
inline void GetData(bool& Value, int ID, int& Flag, const Lookup<bool>& Query) {
  ReadLogical_New(Value, ID, Flag, Query);
}
inline void GetData(std::string& Value, int ID, int& Flag, const Lookup<std::string>& Query) {
  ReadString_New(Value, ID, Flag, Query);
}
inline void GetData(TimeInstant& Value, int ID, int& Flag, const Lookup<TimeInstant>& Query) {
  ReadTime(Value, ID, Flag, Query);
}
inline void GetData(std::span<int> Value, int ID, int& Flag, const Lookup<int>& Query) {
  ReadIntegerVector_New(Value, ID, Flag, Query);
}
inline void GetData(std::span<float> Value, int ID, int& Flag, const Lookup<float>& Query) {
  ReadRealVector_New(Value, ID, Flag, Query);
}
inline void GetData(std::span<double> Value, int ID, int& Flag, const Lookup<double>& Query) {
  ReadDbleVector_New(Value, ID, Flag, Query);
}

}  // namespace korva
