/*
 * Looks up a value in a loaded keyword file, converts it to the wanted type and logs the lookup.
 * The public readers only choose the null value, the stop texts and the status for a missing
 * keyword; ReadScalar and ReadVector do the work. Both get the file, let FindValue fetch the text,
 * convert it and end in LogLookup. Status is written after the file has been fetched, and only for
 * trouble, so the outcome of fetching the file stands otherwise.
 */
#include "base/EnterData/Readers.h"

#include <algorithm>

#include "base/EnterData/Instance.h"
#include "platform/FreeRead.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

using namespace enterdata;

namespace {

/// What a reader stops with when it is given neither a keyword nor a line, or both.
struct StopTexts {
  std::string_view Neither, Both;
};

// Stands in an element until a number is read into it. Types other than int take NullReal,
// converted to their own precision.
template <class T>
constexpr T NullValue = NullReal;
template <>
constexpr int NullValue<int> = NullInteger;

template <class Number>
std::string LogText(Number value) {
  return FreeField(value);
}

// Preferred to the template above for a bool. The overloads must stay above the templates that
// call them: for bool and std::string, a declaration further down would not be found.
std::string LogText(bool value) { return value ? "TRUE" : "FALSE"; }

std::string LogText(const std::string& value) { return value; }

std::string LogText(const TimeInstant& value) {
  std::string text;
  for (const float component : ComponentsOf(value)) text += FreeField(component);
  return text;
}

/// The value text that the query asks for. A missing keyword is reported, if the query says so.
template <class T>
std::optional<std::string_view> FindValue(const EnterDataInstance& file, const Lookup<T>& query,
                                          const StopTexts& stops) {
  if (!query.Keyword && !query.BufferLineNumber) Stop(stops.Neither);
  if (query.Keyword && query.BufferLineNumber) Stop(stops.Both);
  // A line given by number is taken whole, without a search, so SearchType and CaseSensitive play
  // no part.
  if (query.BufferLineNumber) return TrimLeft(file.FullLine(*query.BufferLineNumber));

  const auto text = LookForLineInBlock(file, *query.Keyword, query.SearchType, query.CaseSensitive);
  // A default makes a missing keyword acceptable, so nothing is reported then.
  if (!text && !query.Default && query.Text) WriteErrorMessage(*query.Keyword, *query.Text);
  return text;
}

template <class T>
void LogLookup(const Lookup<T>& query, std::string_view valueText) {
  // Lookups by line number have no keyword to log.
  if (!query.Keyword) return;
  LogKeyWord(*query.Keyword, query.SearchType, query.ClientModule,
             query.Default ? LogText(*query.Default) : "Do not have", query.CaseSensitive,
             valueText);
}

// A `Parse` gives the value that a text stands for, or nothing when it cannot be read.

template <class Number>
std::optional<Number> Parse(std::string_view text, const Lookup<Number>&) {
  // The null goes in first, so an item that ReadFree leaves untouched stays null.
  Number value[] = {NullValue<Number>};
  if (!ReadFree(text, value)) return std::nullopt;
  return value[0];
}

std::optional<bool> Parse(std::string_view text, const Lookup<bool>& query) {
  int number[] = {0};
  // Exactly one number must have been read, or the initial 0 would pass for a written "0", that
  // is, for false.
  if (ReadFree(text, number) != 1) return std::nullopt;
  if (number[0] != 0 && number[0] != 1) {
    Print();
    Print("Value in front of a logical keyword must be 0 or 1.");
    PrintLine("Keyword: ");
    PrintLine(query.Keyword.value_or(""));
    Stop("Subroutine GetData (ReadLogical_New); module ModuleEnterData. ERR03.");
  }
  return number[0] == 1;
}

std::optional<std::string> Parse(std::string_view text, const Lookup<std::string>& query) {
  // A text of exactly Length characters still fits.
  if (std::ssize(text) > query.Length) Stop("GetData (ReadString_New); ModuleEnter_Data. ERR04.");
  return std::string(text);
}

std::optional<TimeInstant> Parse(std::string_view text, const Lookup<TimeInstant>&) {
  std::array<float, 6> components = ComponentsOf(TimeInstant{});
  if (!ReadFree(text, components)) return std::nullopt;
  return InstantOf(components);
}

template <class T>
void ReadScalar(T& value, int id, int& flag, const Lookup<T>& query, const T& null,
                const StopTexts& stops) {
  const EnterDataInstance* file = Files.ForReading(id, query.STAT);
  if (!file) return;

  const auto text = FindValue(*file, query, stops);
  // The default replaces a missing keyword only. A value that is there but unreadable becomes the
  // null value, even if a default is given.
  const std::optional<T> result = text ? Parse(*text, query) : query.Default;
  // Set to 1 for an unreadable value too: only the status tells that case apart.
  flag = text ? 1 : 0;
  value = result.value_or(null);
  // Cutting comes before trimming, since the cut can leave blanks at the end: with Length 4, the
  // default "ab  cd" becomes "ab  " and then "ab".
  if constexpr (std::is_same_v<T, std::string>)
    value = std::string(TrimRight(value.substr(0, query.Length)));
  if (text && !result) SetIfGiven(query.STAT, StatusBadValue);
  LogLookup(query, LogText(value));
}

// Counts the characters that start a word: those that are not blank and stand first or after a
// blank. "10  20 30" gives 3, but "1,2" is one word. The test for n == 0 keeps the first character
// from looking at the one before it.
std::size_t CountWords(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t n = 0; n < text.size(); ++n)
    if (text[n] != ' ' && (n == 0 || text[n - 1] == ' ')) ++count;
  return count;
}

template <class T>
void ReadVector(std::span<T> values, int id, int& flag, const Lookup<T>& query, int missingStatus,
                const StopTexts& stops) {
  const EnterDataInstance* file = Files.ForReading(id, query.STAT);
  if (!file) return;

  const auto text = FindValue(*file, query, stops);
  // Filling precedes reading, so elements beyond the last word stay null.
  std::ranges::fill(values, !text && query.Default ? *query.Default : NullValue<T>);
  if (!text) {
    flag = 0;
    if (!query.Default) SetIfGiven(query.STAT, missingStatus);
    return LogLookup(query, "");
  }

  const std::size_t words = CountWords(*text);
  // For three elements, the text "1 2 3 4 5" fills all three and gives Flag 3, while "1 2" fills
  // two and gives Flag 2. Both give StatusBadValue.
  const std::span<T> read = values.first(std::min(words, values.size()));
  if (!ReadFree(*text, read)) {
    flag = 1;
    return SetIfGiven(query.STAT, StatusUnknown);
  }
  flag = static_cast<int>(read.size());
  if (words != values.size()) SetIfGiven(query.STAT, StatusBadValue);
  std::string valueText;
  for (const T value : read) valueText += LogText(value);
  LogLookup(query, valueText);
}

}  // namespace

void ReadInteger_New(int& Value, int EnterDataID, int& Flag, const Lookup<int>& Query) {
  ReadScalar(Value, EnterDataID, Flag, Query, NullInteger,
             {"GetData (ReadInteger_New); ModuleEnter_Data. ERR01.",
              "GetData (ReadInteger_New); ModuleEnter_Data. ERR02."});
}

void ReadReal_New(float& Value, int EnterDataID, int& Flag, const Lookup<float>& Query) {
  ReadScalar(Value, EnterDataID, Flag, Query, NullReal,
             {"GetData (ReadReal_New); ModuleEnter_Data. ERR01.",
              "GetData (ReadReal_New); ModuleEnter_Data. ERR02."});
}

void ReadDble_New(double& Value, int EnterDataID, int& Flag, const Lookup<double>& Query) {
  // The type is deduced from the null as well as from Value, so NullReal, a float, would not
  // compile here.
  ReadScalar(Value, EnterDataID, Flag, Query, NullValue<double>,
             {"GetData (ReadDble_New); ModuleEnter_Data. ERR01.",
              "GetData (ReadDble_New); ModuleEnter_Data. ERR02."});
}

void ReadLogical_New(bool& Value, int EnterDataID, int& Flag, const Lookup<bool>& Query) {
  // Keeps Flag defined when the file cannot be read and ReadScalar returns early; Value is then
  // left as it was.
  Flag = 0;
  ReadScalar(Value, EnterDataID, Flag, Query, false,
             {"GetData (ReadLogical_New); ModuleEnter_Data. ERR01.",
              "GetData (ReadLogical_New); ModuleEnter_Data. ERR02."});
}

void ReadString_New(std::string& Value, int EnterDataID, int& Flag,
                    const Lookup<std::string>& Query) {
  ReadScalar(Value, EnterDataID, Flag, Query, std::string(NullText),
             {"GetData (ReadString_New); ModuleEnter_Data. ERR01.",
              "GetData (ReadString_New); ModuleEnter_Data. ERR02."});
}

void ReadTime(TimeInstant& Value, int EnterDataID, int& Flag, const Lookup<TimeInstant>& Query) {
  // Both results are reset first because ReadScalar touches neither when the file cannot be read.
  Value = {};
  Flag = 0;
  ReadScalar(Value, EnterDataID, Flag, Query, TimeInstant{},
             {"Subroutine GetData (ReadTime); module ModuleEnterData. ERR01.",
              "Subroutine GetData (ReadTime); module ModuleEnterData. ERR02."});
}

void ReadIntegerVector_New(std::span<int> Value, int EnterDataID, int& Flag,
                           const Lookup<int>& Query) {
  ReadVector(Value, EnterDataID, Flag, Query, StatusNotFound,
             {"Error 01 ReadIntegerVector_New - ModuleEnter_Data",
              "Error 02 ReadIntegerVector_New - ModuleEnter_Data"});
}

void ReadRealVector_New(std::span<float> Value, int EnterDataID, int& Flag,
                        const Lookup<float>& Query) {
  // StatusOk for a missing keyword matters to callers: OutPutTimeInternal treats any status but
  // this one and StatusBadValue as fatal.
  ReadVector(Value, EnterDataID, Flag, Query, StatusOk,
             {"Error 01 ReadRealVector_New - ModuleEnter_Data",
              "Error 02 ReadRealVector_New - ModuleEnter_Data"});
}

void ReadDbleVector_New(std::span<double> Value, int EnterDataID, int& Flag,
                        const Lookup<double>& Query) {
  ReadVector(Value, EnterDataID, Flag, Query, StatusOk,
             {"Error 01 ReadDbleVector_New - ModuleEnter_Data",
              "Error 02 ReadDbleVector_New - ModuleEnter_Data"});
}

}  // namespace korva
