// Ostrel: extracts a subset of an HDF5 results file, as the request named in nomfich.dat asks.

#include "base/ModuleEnterData.h"
#include "base/ModuleGlobalData.h"
#include "base/ModuleTime.h"
#include "platform/Machine.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "tool/ModuleOstrel.h"

using namespace korva;

namespace {

TimeInstant SystemTime() {
  const LocalTime now = LocalTimeNow();
  TimeInstant time;
  SetDateInteger(time, now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
  // The date is set from whole seconds, so the milliseconds are added afterwards as a fraction: 12
  // s and 250 ms give 12.25.
  time.Second += static_cast<float>(now.Millisecond) / 1000;
  return time;
}

}  // namespace

int main() {
  StartupKorva("Ostrel");
  const TimeInstant InitialSystemTime = SystemTime();

  std::string DataFile;
  // Starts as unknown, so the run goes on only if the call below reports StatusOk; any other value
  // stops it before an extraction begins.
  int status = StatusUnknown;
  ReadFileName("IN_MODEL", DataFile, {.Message = "Ostrel", .STAT = &status});
  if (status != StatusOk) Stop("ReadKeywords - Ostrel - ERR01");

  int ObjExtractID = 0;
  StartOstrel(ObjExtractID, DataFile);
  ModifyOstrel();
  KillOstrel();

  // Read after the outputs are closed, so the elapsed time covers all three steps and the closing.
  const TimeInstant FinalSystemTime = SystemTime();
  const float TotalCPUTime = CPUSeconds();
  const auto TotalElapsedTime = static_cast<float>(TimeLess(FinalSystemTime, InitialSystemTime));
  Print();
  ShutdownKorva("Ostrel", TotalElapsedTime, TotalCPUTime);
}
