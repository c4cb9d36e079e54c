// The clock of a simulation run and its progress report. Steps are in seconds.
//
// With an identifier of 0 or less an operation does nothing and reports `StatusOff`, unless it says
// otherwise. A positive identifier that names no clock stops the run.
#pragma once

#include <optional>

#include "base/Time/Calendar.h"

namespace korva {

/// Makes a clock that stands at `BeginTime`. `TimeID` must be 0 or less and receives its
/// identifier. `MaxDT` (else `NullReal`) and `GmtReference` (else 0) are only kept for the getters.
void StartComputeTime(int& TimeID, const TimeInstant& BeginTime, const TimeInstant& EndTime,
                      float DT, bool VariableDT, std::optional<float> MaxDT = {},
                      std::optional<float> GmtReference = {}, int* STAT = nullptr);

void GetComputeTimeStep(int TimeID, float& DT, int* STAT = nullptr);
void GetMaxComputeTimeStep(int TimeID, float& MaxDT, int* STAT = nullptr);
/// Without a clock, `CurrentTime` becomes `NullReal` in every component.
void GetComputeCurrentTime(int TimeID, TimeInstant& CurrentTime, int* STAT = nullptr);
/// Note the order. Asking for neither stops the run.
void GetComputeTimeLimits(int TimeID, TimeInstant* EndTime, TimeInstant* BeginTime = nullptr,
                          int* STAT = nullptr);
void GetVariableDT(int TimeID, bool* VariableDT = nullptr, int* STAT = nullptr);
void GetGmtReference(int TimeID, float* GmtReference = nullptr, int* STAT = nullptr);

/// Advances the clock by `DT`, not by its own step. `StatusUnknown` unless the clock is idle.
void ActualizeCurrentTime(int TimeID, float DT, int* STAT = nullptr);

/// Sets the clock's step. `StatusUnknown` unless the clock is idle.
void ActualizeDT(int TimeID, float DT, int* STAT = nullptr);

/// Writes the instant reached, the steps, the processor time and the predicted end to the screen.
/// A figure that would divide by zero is shown as 0.
void PrintProgress(int TimeID, int* STAT = nullptr);

/// Removes a user. The last one frees the clock and sets `TimeID` to 0; else `StatusUnknown`.
void KillComputeTime(int& TimeID, int* STAT = nullptr);

}  // namespace korva
