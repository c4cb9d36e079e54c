/*
 * Starts and ends a run and hands out its file units. Startup traps resource failures, seeds the
 * random source, prints the banner and opens the two logs, whose units are then shared through
 * `LogUnit` and `KeywordLogUnit`. Shutdown closes both logs, reports the times and ends the
 * process. Both take their units through `UnitsManager`.
 */
#include "base/GlobalData/Run.h"

#include <cstdlib>

#include "base/GlobalData/Types.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {
namespace {

constexpr std::string_view TitleLine = "-------------------------- KORVA -------------------------";
constexpr int FirstUnit = 9;
constexpr int LastLogNumber = 9999;

// One unit serves for all attempts; only the file name changes, from Error_and_Messages_1.log to
// Error_and_Messages_2.log and so on, until one opens. The caller's `unit` is set even before
// that.
void OpenLog(int& unit, std::string_view stem, std::string_view ending, std::string_view stopText) {
  UnitsManager(unit, OpenFile);
  for (int number = 1; number <= LastLogNumber; ++number)
    if (OpenForWriting(unit, Join(stem, std::to_string(number), ending))) return;
  Print(Join("No log ", stem, "<n>", ending, " can be written in the working directory."));
  Stop(stopText);
}

// Asks for the status so that what `UnitsManager` only warns about becomes a stop here.
void CloseLog(int& unit, std::string_view stopText) {
  int status = StatusUnknown;
  UnitsManager(unit, CloseFile, &status);
  if (status != StatusOk) Stop(stopText);
}

void PrintTimes(float elapsed, float cpu, std::string_view elapsedLabel, std::string_view cpuLabel,
                std::string_view usageLabel) {
  const auto print = [](std::string_view label, float value) {
    PrintLine(Join(" ", label, RealField(value, 14, 4)));
    PrintLine();
  };
  print(elapsedLabel, elapsed);
  print(cpuLabel, cpu);
  // CPU time as a percentage of elapsed time: 45 s of 60 s gives 75. Without elapsed time the line
  // is left out, which avoids a division by zero.
  if (elapsed != 0) print(usageLabel, cpu * 100 / elapsed);
}

int CloseWithWarning(int unit) {
  // Asked before the close, because afterwards a failed close could not be told from a unit that
  // was never open.
  const bool wasOpen = UnitInUse(unit);
  if (CloseUnit(unit)) return StatusOk;
  Print();
  Print("Error closing file unit ", unit);
  if (wasOpen) {
    Print("UnitsManager - ModuleGlobalData - WRN01");
  } else {
    Print("The unit is already closed.");
    Print("UnitsManager - ModuleGlobalData - WRN02");
  }
  return StatusCloseWarning;
}

}  // namespace

void StartupKorva(std::string_view ModelName) {
  TrapResourceFailures();
  SeedRandom(1, 1);

  Print(TitleLine);
  Print();
  Print("     Korva, a suite of water simulation programs");
  Print("     Flow, transport and water quality");
  Print();
  Print();
  Print("     Models of rivers, estuaries and seas,");
  Print("     and tools for their data and results");
  Print(TitleLine);
  Print();
  Print("Constructing ", ModelName);
  Print("Please Wait...");

  OpenLog(LogUnit, "Error_and_Messages_", ".log", "StartupKorva - GlobalData - ERR01");
  // Must follow the first log: once that is open on unit 9, say, the search for a free unit passes
  // over 9.
  OpenLog(KeywordLogUnit, "UsedKeyWords_", ".dat", "StartupKorva - GlobalData - ERR02");
}

void ShutdownKorva(std::string_view ModelName, float TotalElapsedTime, float TotalCPUTime,
                   std::optional<float> WorkcycleElapsedTime,
                   std::optional<float> WorkcycleCPUTime) {
  // The logs are closed before anything is printed, so a failed close stops the run before it is
  // reported as terminated.
  CloseLog(LogUnit, "ShutdownKorva - GlobalData - ERR01");
  CloseLog(KeywordLogUnit, "ShutdownKorva - GlobalData - ERR02");

  Print(TitleLine);
  Print();
  Print("Program ", ModelName, " succefully terminated");
  Print();
  Print();
  PrintTimes(TotalElapsedTime, TotalCPUTime,
             "Total Elapsed Time     : ", "Total CPU time         : ", "CPU usage (%)          : ");
  if (WorkcycleElapsedTime && WorkcycleCPUTime)
    PrintTimes(*WorkcycleElapsedTime, *WorkcycleCPUTime, "Workcycle Elapsed Time : ",
               "Workcycle CPU time     : ", "Workcycle CPU usage (%): ");
  Print();
  Print(std::string(TitleLine.size(), '-'));
  // Ends the process from inside this call, so destructors of the callers' local objects do not
  // run.
  std::exit(EXIT_SUCCESS);
}

void UnitsManager(int& Unit, int OpenClose, int* STAT) {
  if (OpenClose == OpenFile) {
    // With 9 and 10 in use this gives 11. Open a file on the unit before asking for another, or
    // the same number comes back.
    Unit = FirstUnit;
    while (UnitInUse(Unit)) ++Unit;
    SetIfGiven(STAT, StatusOk);
  } else if (OpenClose == CloseFile) {
    // The close is an argument and so takes place even when `STAT` is null. `Unit` keeps its
    // number.
    SetIfGiven(STAT, CloseWithWarning(Unit));
  } else {
    Print();
    Print("OPENCLOSE must be 0 or 1.");
    Print("OPENCLOSE is ", OpenClose);
    Stop("UnitsManager - ModuleGlobalData - ERR01");
  }
}

}  // namespace korva
