#include "base/EnterData/LineWriters.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "base/EnterData/KeywordFile.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {
namespace {

constexpr std::size_t KeywordWidth = 24;
constexpr std::size_t IntegerWidth = 10;
constexpr int RealWidth = 15;
constexpr std::size_t MaxTextLength = 229;

/// The field of `FormReal` for magnitudes below `Limit`.
struct Band {
  float Limit;
  int Width, Decimals;
};
constexpr float JustAboveOne = 0x1.000002p0f;
constexpr Band Bands[] = {{0.01f, 6, 3}, {0.1f, 7, 3}, {JustAboveOne, 5, 3}, {10, 5, 2},
                          {100, 6, 2},   {1000, 7, 2}, {1e5f, 8, 1},         {1e6f, 8, 0}};

bool IsAligned(std::string_view keyword) { return Trim(keyword).size() <= KeywordWidth; }

/// `text` without its last blanks, tabs and CRs. Loading turns tabs into blanks and takes off a
/// last CR and the blanks, so these would not come back as written; and a value of nothing else
/// would leave a line that ends with its ":", which stops a lookup that meets it.
std::string_view WithoutLoadedEnd(std::string_view text) {
  return text.substr(0, text.find_last_not_of(" \t\r") + 1);
}

/// `indent` goes in front of an aligned line; the other form always begins with one blank.
std::string KeywordLine(std::string_view keyword, std::string_view value,
                        std::string_view indent = "") {
  if (IsAligned(keyword)) return Join(indent, Padded(Trim(keyword), KeywordWidth), ": ", value);
  return Join(" ", Trim(keyword), " : ", value);
}

/// `name` is the keyword or the block that the line holds.
void WriteLoadableLine(int unit, std::string_view line, std::string_view name) {
  const std::pair<char, std::string_view> unloadable[] = {
      {'\n', "A text with a line feed would be loaded as two lines: "},
      {'\0', "A text with a NUL byte could not be loaded again: "}};
  for (const auto& [byte, reason] : unloadable)
    if (line.find(byte) != std::string_view::npos) {
      Print(reason, Trim(name.substr(0, name.find(byte))));
      Stop("WriteDataLine - ModuleEnterData - ERR01");
    }
  if (line.size() > MaxLineLength) {
    Print("A line of more than 256 characters could not be loaded again:");
    Print(line);
    Stop("WriteDataLine - ModuleEnterData - ERR01");
  }
  WriteLine(unit, line);
}

void WriteKeywordLine(int unit, std::string_view keyword, std::string_view value,
                      std::string_view indent = "") {
  const std::string padded = KeywordLine(keyword, value, indent);
  WriteLoadableLine(
      unit, padded.size() <= MaxLineLength ? padded : Join(Trim(keyword), ": ", TrimLeft(value)),
      keyword);
}

std::string IntegerText(int value) { return std::string(Trim(IntegerField(value, IntegerWidth))); }

std::string FormattedReal(float value, std::string_view format) {
  std::string compact(format);
  std::erase(compact, ' ');
  int width = 0, decimals = 0, length = 0;
  std::sscanf(compact.c_str(), "(%*1[fF]%2d.%2d)%n", &width, &decimals, &length);
  if (length != std::ssize(compact) || width < 1 || width > RealWidth || decimals < 0) {
    Print("Not a fixed-point field of at most 15 columns: ", format);
    Stop("WriteDataLineReal - ModuleEnterData - ERR01");
  }
  return std::string(Trim(RealField(value, width, decimals)));
}

template <class T>
std::span<const T> FirstValues(std::span<const T> values, int count, int mostAllowed,
                               std::string_view stopText) {
  if (count < 1 || count > mostAllowed || count > std::ssize(values)) {
    Print("This number of values cannot be written from the list: ", count);
    Stop(stopText);
  }
  return values.first(count);
}

}  // namespace

std::string FormReal(float Value) {
  if (Value == -1) return RealField(Value, 5, 2);
  for (const Band& band : Bands)
    if (std::abs(Value) < band.Limit)
      return std::string(Trim(RealField(Value, band.Width, band.Decimals)));
  return std::string(Trim(FreeField(Value)));
}

void WriteDataLineLogical(int Unit, std::string_view Keyword, bool Value) {
  WriteKeywordLine(Unit, Keyword, Value ? "1" : "0");
}

void WriteDataLineInteger(int Unit, std::string_view Keyword, int Value) {
  WriteKeywordLine(Unit, Keyword, IntegerText(Value));
}

void WriteDataLineReal(int Unit, std::string_view Keyword, float Value,
                       std::optional<std::string_view> Format) {
  WriteKeywordLine(Unit, Keyword, Format ? FormattedReal(Value, *Format) : FormReal(Value));
}

void WriteDataLineString(int Unit, std::string_view Keyword, std::string& Value) {
  std::string_view text = TrimLeft(WithoutLoadedEnd(Value));
  if (IsAligned(Keyword)) text = WithoutLoadedEnd(text.substr(0, MaxTextLength));
  if (text.empty()) text = Value = "No data";
  WriteKeywordLine(Unit, Keyword, text);
}

void WriteDataLineBlock(int Unit, std::string_view Block) {
  WriteLoadableLine(Unit, WithoutLoadedEnd(Block), Block);
}

void WriteDataLineRealVector(int Unit, std::string_view Keyword, int ValueCount,
                             std::span<const float> Values) {
  std::string list;
  for (const float value : FirstValues(Values, ValueCount, INT_MAX,
                                       "WriteDataLineRealVector - ModuleEnterData - ERR01"))
    list += Join(" ", FormReal(value));
  WriteKeywordLine(Unit, Keyword, list);
}

void WriteDataLineIntVector(int Unit, std::string_view Keyword, int ValueCount,
                            std::span<const int> Values) {
  std::string inFields, withBlanks;
  bool fieldsTouch = false;
  for (const int value :
       FirstValues(Values, ValueCount, 25, "WriteDataLineIntVector - ModuleEnterData - ERR01")) {
    if (!inFields.empty() && inFields.back() != ' ') fieldsTouch = true;
    inFields += Padded(IntegerText(value), IntegerWidth);
    withBlanks += Join(IntegerText(value), " ");
  }
  const bool readable =
      !fieldsTouch && KeywordLine(Keyword, TrimRight(inFields)).size() <= MaxLineLength;
  WriteKeywordLine(Unit, Keyword, TrimRight(readable ? inFields : withBlanks));
}

void WriteDataLineTime(int Unit, std::string_view Keyword, const TimeInstant& Time) {
  WriteKeywordLine(Unit, Keyword, Trim(DateText(Time)), " ");
}

void WriteDataLineOutputTime(int Unit, std::string_view Keyword, int Value1, int Value2) {
  WriteKeywordLine(Unit, Keyword, Join(IntegerText(Value1), " ", IntegerText(Value2)), " ");
}

}  // namespace korva
