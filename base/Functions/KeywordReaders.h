// Sets of keywords that all models of the suite read alike. Any fault in them stops the run.
#pragma once

#include <string>
#include <string_view>

#include "base/ModuleGlobalData.h"
#include "base/ModuleTime.h"

namespace korva {

/// Reads the time window of a run: START, END and DT (seconds, not 0), and VARIABLEDT (default
/// false). The run must last at least one step, and a whole number of steps unless they vary.
/// Where the caller asks for them it also reads MAXDT (seconds, required with VARIABLEDT and
/// otherwise left alone) and GMTREFERENCE (hours, -12 to 12, default 0). A negative step is
/// accepted, and a fixed one that single precision does not hold exactly, such as 0.1, is refused
/// in all but very short runs.
void ReadTimeKeyWords(int EnterDataID, int SearchType, TimeInstant& BeginTime, TimeInstant& EndTime,
                      float& DT, bool& VariableDT, std::string_view ClientModule,
                      float* MaxDT = nullptr, float* GmtReference = nullptr);

struct PropertyID {
  std::string Name, Units, Description;  ///< At most 128 characters each.
  int IDNumber = NullInteger;
};

/// Reads NAME, which must be a known property, and UNITS and DESCRIPTION (`NullText` if missing).
void ConstructPropertyID(PropertyID& Property, int EnterDataID, int SearchType);

}  // namespace korva
