/*
 * Formats messages, keyword lookups and time steps as lines of text and writes them to their log
 * units. Compose words a message once for the log and once for the screen, and Report writes both
 * and ends the run when the severity is fatal. LogKeyWord alone carries something from call to
 * call, the last known search word.
 */
#include "base/GlobalData/Logs.h"

#include <initializer_list>

#include "base/GlobalData/Run.h"
#include "base/GlobalData/Types.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {
namespace {

/// The word for a code counted from 1.
std::string_view WordFor(int code, std::initializer_list<std::string_view> words,
                         std::string_view otherwise = "UNKNOWN") {
  // Code 2 with two words picks the second; 0 and 3 fall back to otherwise. The result views the
  // literal itself, so it outlives the list.
  return code >= 1 && code <= std::ssize(words) ? words.begin()[code - 1] : otherwise;
}

struct MessageTexts {
  std::string Log, Screen;
};

MessageTexts Compose(int severity, int errorType, std::string_view message) {
  const auto severityWord = WordFor(severity, {"FATAL", "WARNING"});
  const auto typeWord = WordFor(errorType, {"INTERNAL", "OUT_OF_MEM", "KEYWORD"});
  // The two padded words and their blanks fill 22 columns, so log messages start in column 23.
  return {Join(Padded(severityWord, 10), " ", Padded(typeWord, 10), " ", Trim(message)),
          Join(severityWord, "; ", typeWord, "; ", Trim(message))};
}

void Report(int severity, const MessageTexts& lines, bool screen) {
  WriteLine(LogUnit, lines.Log);
  if (screen) {
    Print();
    PrintLine(lines.Screen);
    Print();
  }
  // The message is written before the logs close. An unknown severity is logged and lets the run
  // go on.
  if (severity == SeverityFatal) {
    UnitsManager(LogUnit, CloseFile);
    UnitsManager(KeywordLogUnit, CloseFile);
    Stop("Program stop anormaly. See Log file.");
  }
}

}  // namespace

void SetErrorMessage(int Severity, int ErrorType, std::string_view Message, bool Screen) {
  const MessageTexts texts = Compose(Severity, ErrorType, Message);
  Report(Severity, {texts.Log + ".", texts.Screen + "."}, Screen);
}

void SetErrorTime(int Severity, int ErrorType, std::string_view Message, float Year, float Month,
                  float Day, float Hour, float Minute, float Second, bool Screen) {
  const auto dated = [&](std::string_view text) {
    // Of the 60 columns, the log text spends 22 on severity and type, which leaves 38 for the
    // message.
    return Join(" ", TextField(text, 60), DateTimeField(Year, Month, Day, Hour, Minute, Second));
  };
  const MessageTexts texts = Compose(Severity, ErrorType, Message);
  Report(Severity, {dated(texts.Log + " "), dated(texts.Screen)}, Screen);
}

std::string DateTimeField(float Year, float Month, float Day, float Hour, float Minute,
                          float Second) {
  std::string field = TruncatedField(Year, 4);
  for (const float component : {Month, Day, Hour, Minute, Second})
    field += Join(":", TruncatedField(component, 2));
  return field;
}

void WriteErrorMessage(std::string_view Keyword, std::string_view Description, int* STAT) {
  WriteLine(LogUnit, FreeFormat());
  WriteLine(LogUnit, FreeFormat());
  WriteLine(LogUnit, Description);
  WriteLine(LogUnit, Join("Keyword: ", Keyword, " not found"));
  WriteLine(LogUnit, "");
  // Nothing stops here; the caller has to act on the missing keyword itself.
  SetIfGiven(STAT, StatusOk);
}

void LogKeyWord(std::string_view Keyword, int SearchType, std::string_view ClientModule,
                std::string_view DefaultText, bool CaseSensitive, std::string_view ValueText) {
  static std::string_view searchWord;
  // The old word is the fallback, so type 2 followed by type 7 shows From Block twice.
  searchWord = WordFor(SearchType, {"From File", "From Block", "From Block In Block"}, searchWord);

  std::string line;
  for (const std::string_view column : {Keyword, ClientModule, DefaultText, searchWord})
    line += Join(" ", Padded(TrimLeft(column), 25));
  line += Join(" ", Padded(TrimLeft(ValueText), 60), " ", CaseSensitive ? "YES" : "NO ");
  WriteLine(KeywordLogUnit, line);
}

void WriteDTLog(std::string_view ModuleName, int Iteration, float TimeStep) {
  // Checked before the unit is used, since DTLogUnit refers to a log only once a program has
  // opened one.
  if (!DTLogEnabled) return;
  WriteLine(DTLogUnit,
            TextField(ModuleName, 25) + IntegerField(Iteration, 10) + RealField(TimeStep, 12, 4));
}

}  // namespace korva
