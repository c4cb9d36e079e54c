/*
 * Keeps simulation clocks in a shared table and reports how far a run has come. `StartComputeTime`
 * fills an entry and hands out the identifier by which the other functions find it. The caller
 * then passes each step to `ActualizeCurrentTime`, which moves the instant and counts iterations,
 * while `ActualizeDT` records the step in force; neither calls the other. `PrintProgress`
 * forecasts the end from the simulated time covered and the processor time used, and restarts the
 * count behind its seconds per iteration.
 */
#include "base/Time/RunClock.h"

#include <algorithm>

#include "base/GlobalData/ObjectTable.h"
#include "platform/Machine.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

// `IterationsTotal` runs for the life of the clock. `IterationsSincePrint` and `CPUAtLastPrint`
// describe the same interval and must be reset together, or the seconds per iteration would mix
// two intervals.
struct ComputeTimeObject {
  int InstanceID = 0;
  TimeInstant BeginTime, EndTime, CurrentTime;
  float DT = 0, MaxDT = 0, MinDTSoFar = 0, MaxDTSoFar = 0;
  long long IterationsTotal = 0, IterationsSincePrint = 0;
  float CPUAtLastPrint = 0;
  bool VariableDT = false;
  float GmtReference = 0;
};

ObjectTable<ComputeTimeObject> Clocks{TimeModule, "ModuleTime - LocateMe - ERR01"};

// Withholds `STAT` from the table and sets it here, so a null result is reported as
// `StatusUnknown` whatever the table found.
ComputeTimeObject* ForChanging(int id, int* STAT) {
  ComputeTimeObject* clock = Clocks.IfIdle(id, nullptr);
  SetIfGiven(STAT, clock ? StatusOk : StatusUnknown);
  return clock;
}

float Quotient(float dividend, float divisor) { return divisor == 0 ? 0 : dividend / divisor; }

void PrintDate(std::string_view label, const TimeInstant& t) {
  PrintLine(Join(" ", label, DateTimeField(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second)));
}

void PrintSeconds(std::string_view label, std::string_view field) {
  PrintLine(Join(" ", label, field, "s"));
}

void PrintSteps(const ComputeTimeObject& clock, float elapsed) {
  PrintSeconds("Time Step              :   ", RealField(clock.DT, 12, 2));
  PrintSeconds("Min Time Step so far   :   ", RealField(clock.MinDTSoFar, 12, 2));
  PrintSeconds("Max Time Step so far   :   ", RealField(clock.MaxDTSoFar, 12, 2));
  PrintSeconds("Average Time Step      :   ",
               RealField(Quotient(elapsed, static_cast<float>(clock.IterationsTotal)), 12, 2));
  PrintLine();
}

void PrintCPU(ComputeTimeObject& clock, float cpu, float remaining, float coefficient) {
  Print("-----CPU Time---------------------------------------------");
  PrintSeconds("Elapsed                :   ", TruncatedField(cpu, 12));
  PrintSeconds("Remaining (aprox.)     :   ", TruncatedField(remaining, 12));
  PrintLine(Join(" ", "Coeficient CPU / Model : ", RealField(coefficient, 14, 4)));
  // With no iteration since the last report the marks stay put, so processor time spent meanwhile
  // counts towards the next interval.
  if (clock.IterationsSincePrint == 0) return;
  const auto iterations = static_cast<float>(clock.IterationsSincePrint);
  PrintSeconds("Seconds per Iteration  : ",
               RealField((cpu - clock.CPUAtLastPrint) / iterations, 14, 4));
  PrintLine();
  clock.IterationsSincePrint = 0;
  clock.CPUAtLastPrint = cpu;
}

}  // namespace

void StartComputeTime(int& TimeID, const TimeInstant& BeginTime, const TimeInstant& EndTime,
                      float DT, bool VariableDT, std::optional<float> MaxDT,
                      std::optional<float> GmtReference, int* STAT) {
  if (!ModuleIsRegistered(TimeModule)) RegisterModule(TimeModule);
  if (Clocks.Ready(TimeID) != StatusOff) Stop("ModuleTime - StartComputeTime - ERR01");

  ComputeTimeObject& clock = Clocks.AllocateInstance();
  // The times are stored unchecked. `PrintProgress` subtracts them with `TimeLess`, which stops
  // the run if they are not normalised, so a bad date may show up only at the first report.
  clock.BeginTime = clock.CurrentTime = BeginTime;
  clock.EndTime = EndTime;
  clock.DT = clock.MinDTSoFar = clock.MaxDTSoFar = DT;
  clock.VariableDT = VariableDT;
  clock.MaxDT = MaxDT.value_or(NullReal);
  clock.GmtReference = GmtReference.value_or(0.0f);
  clock.CPUAtLastPrint = CPUSeconds();
  TimeID = clock.InstanceID;
  SetIfGiven(STAT, StatusOk);
}

void GetComputeTimeStep(int TimeID, float& DT, int* STAT) {
  if (const auto* clock = Clocks.ForReading(TimeID, STAT)) DT = clock->DT;
}

void GetMaxComputeTimeStep(int TimeID, float& MaxDT, int* STAT) {
  if (const auto* clock = Clocks.ForReading(TimeID, STAT)) MaxDT = clock->MaxDT;
}

void GetComputeCurrentTime(int TimeID, TimeInstant& CurrentTime, int* STAT) {
  const auto* clock = Clocks.ForReading(TimeID, STAT);
  CurrentTime = clock ? clock->CurrentTime : TimeInstant{};
}

void GetComputeTimeLimits(int TimeID, TimeInstant* EndTime, TimeInstant* BeginTime, int* STAT) {
  const auto* clock = Clocks.ForReading(TimeID, STAT);
  if (!clock) return;
  // Checked after the lookup, so with an identifier of 0 a call that asks for neither simply
  // returns.
  if (!EndTime && !BeginTime) Stop("Sub. GetComputeTimeLimits - ModuleTime -  Error01");
  SetIfGiven(EndTime, clock->EndTime);
  SetIfGiven(BeginTime, clock->BeginTime);
}

void GetVariableDT(int TimeID, bool* VariableDT, int* STAT) {
  if (const auto* clock = Clocks.ForReading(TimeID, STAT))
    SetIfGiven(VariableDT, clock->VariableDT);
}

void GetGmtReference(int TimeID, float* GmtReference, int* STAT) {
  if (const auto* clock = Clocks.ForReading(TimeID, STAT))
    SetIfGiven(GmtReference, clock->GmtReference);
}

void ActualizeCurrentTime(int TimeID, float DT, int* STAT) {
  auto* clock = ForChanging(TimeID, STAT);
  if (!clock) return;
  // Neither the clock's own `DT` nor its `MaxDT` is consulted, and nothing holds the instant at
  // `EndTime`.
  clock->CurrentTime = clock->CurrentTime + DT;
  clock->IterationsTotal += 1;
  clock->IterationsSincePrint += 1;
}

void ActualizeDT(int TimeID, float DT, int* STAT) {
  auto* clock = ForChanging(TimeID, STAT);
  if (!clock) return;
  clock->DT = DT;
  clock->MinDTSoFar = std::min(clock->MinDTSoFar, DT);
  clock->MaxDTSoFar = std::max(clock->MaxDTSoFar, DT);
}

void PrintProgress(int TimeID, int* STAT) {
  auto* clock = Clocks.ForReading(TimeID, STAT);
  if (!clock) return;

  const auto elapsed = static_cast<float>(TimeLess(clock->CurrentTime, clock->BeginTime));
  const auto total = static_cast<float>(TimeLess(clock->EndTime, clock->BeginTime));
  const float cpu = CPUSeconds();
  // Scales the processor time used to the whole run. With 250 of 1000 s simulated and 10 s used,
  // 40 s are predicted, 30 s remain and the coefficient is 0.04. Before the clock has moved,
  // `predicted` is 0 and says nothing, so the figures are printed only when `elapsed` is above 0.
  const float predicted = Quotient(total, elapsed) * cpu;
  const float remaining = predicted - cpu;
  const LocalTime local = LocalTimeNow();
  TimeInstant now;
  SetDateInteger(now, local.Year, local.Month, local.Day, local.Hour, local.Minute, local.Second);

  Print("-----Current Simulation Instant---------------------------");
  PrintDate("Time Instant           : ", clock->CurrentTime);
  if (clock->VariableDT)
    PrintSteps(*clock, elapsed);
  else
    Print();
  if (elapsed > 0) PrintCPU(*clock, cpu, remaining, Quotient(predicted, total));
  Print("-----System Time------------------------------------------");
  PrintDate("System time            : ", now);
  if (elapsed > 0) {
    // Adds processor seconds to wall-clock time, so the forecast assumes a run that keeps one
    // processor busy. Past `EndTime`, `remaining` is negative and the result lies before `now`.
    PrintDate("End of the run         : ", now + remaining);
    for (int line = 0; line < 6; ++line) PrintLine();
  }
}

void KillComputeTime(int& TimeID, int* STAT) { Clocks.Kill(TimeID, STAT); }

}  // namespace korva
