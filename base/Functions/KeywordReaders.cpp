/*
 * Reads keywords through `GetData` and stops the run at the first fault, so a normal return means
 * that the checks here have passed. Both readers wrap `GetData` in a local `read`, which turns a
 * bad status into a stop with that call's own error text. Values go straight into the caller's
 * variables, and later checks rely on those read earlier.
 */
#include "base/Functions/KeywordReaders.h"

#include <algorithm>
#include <cmath>

#include "base/ModuleEnterData.h"
#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

// The remainder lies near 0 when the run is just over a multiple and near `step` when it is just
// short, so the smaller distance counts. A run of 3600 with a step of 7 leaves 2: shorten by 2 or
// lengthen by 5.
void RequireWholeSteps(double runLength, double step) {
  const double excess = std::fmod(runLength, step);
  const auto error = static_cast<float>(std::min(std::abs(excess), std::abs(step - excess)));
  if (error < 1e-5f) return;
  Print();
  Print(" Time step error - Run period must be a multiple of DT");
  Print(" Shorten the run time by ", excess);
  Print(" or increase the run time by ", step - excess);
  Stop("ReadTimeKeyWords - ModuleFunctions - ERR08");
}

}  // namespace

void ReadTimeKeyWords(int EnterDataID, int SearchType, TimeInstant& BeginTime, TimeInstant& EndTime,
                      float& DT, bool& VariableDT, std::string_view ClientModule, float* MaxDT,
                      float* GmtReference) {
  // `type_identity_t` keeps `fallback` out of the deduction of T, so that `nullopt` can be passed
  // for it. Without a fallback, a keyword that is not found stops the run.
  const auto read = [&]<class T>(std::string_view keyword, T& value, std::string_view stopText,
                                 std::optional<std::type_identity_t<T>> fallback) {
    int found = 0, status = StatusUnknown;
    GetData(value, EnterDataID, found,
            {.SearchType = SearchType,
             .Keyword = keyword,
             .Default = fallback,
             .ClientModule = ClientModule,
             .STAT = &status});
    if (status != StatusOk || (!found && !fallback)) Stop(stopText);
  };
  const auto refuse = [&](std::string_view reason, std::string_view stopText) {
    Print(reason);
    Print("Module :", ClientModule);
    Stop(stopText);
  };
  constexpr auto required = std::nullopt;
  constexpr std::string_view zeroStep = "Time Interval can not be zero";

  read("START", BeginTime, "ReadTimeKeyWords - ModuleFunctions - ERR01", required);
  read("END", EndTime, "ReadTimeKeyWords - ModuleFunctions - ERR02", required);
  read("DT", DT, "ReadTimeKeyWords - ModuleFunctions - ERR03", required);
  // Must come before the whole-step check, where `fmod` with a zero step would give NaN.
  if (DT == 0) refuse(zeroStep, "ReadTimeKeyWords - ModuleFunctions - ERR04");
  read("VARIABLEDT", VariableDT, "ReadTimeKeyWords - ModuleFunctions - ERR05", false);
  // `VARIABLEDT` has to be read by now, since its value decides whether MAXDT is required.
  if (MaxDT && VariableDT) {
    read("MAXDT", *MaxDT, "ReadTimeKeyWords - ModuleFunctions - ERR03a", required);
    if (*MaxDT == 0) refuse(zeroStep, "ReadTimeKeyWords - ModuleFunctions - ERR04a");
  }
  if (GmtReference) {
    read("GMTREFERENCE", *GmtReference, "ReadTimeKeyWords - ModuleFunctions - ERR22", 0.0f);
    if (std::abs(*GmtReference) > 12)
      refuse("GmtReference cannot exceed 12 modulo", "ReadTimeKeyWords - ModuleFunctions - ERR22a");
  }

  if (EndTime <= BeginTime)
    refuse("End Time is BEFORE model Start Time", "ReadTimeKeyWords - ModuleFunctions - ERR06");
  // A run of exactly one step passes. Equal start and end times have already been refused above,
  // with their own message.
  if (EndTime < BeginTime + DT)
    refuse("End Time is BEFORE model Start Time + DT",
           "ReadTimeKeyWords - ModuleFunctions - ERR07");
  if (!VariableDT) RequireWholeSteps(TimeLess(EndTime, BeginTime), DT);
}

void ConstructPropertyID(PropertyID& Property, int EnterDataID, int SearchType) {
  // Returns whether the keyword was found and leaves the verdict to the caller: a missing NAME is
  // fatal, while for UNITS and DESCRIPTION the result is ignored.
  const auto read = [&](std::string_view keyword, std::string& value, std::string_view stopText) {
    int found = 0, status = StatusUnknown;
    GetData(value, EnterDataID, found,
            {.SearchType = SearchType, .Keyword = keyword, .Length = NameLength, .STAT = &status});
    if (status != StatusOk) Stop(stopText);
    return found == 1;
  };

  if (!read("NAME", Property.Name, "ConstructPropertyID - ModuleFunctions - ERR01")) {
    Print("Property without name");
    Stop("ConstructPropertyID - ModuleFunctions - ERR02");
  }
  if (!CheckPropertyName(Property.Name, &Property.IDNumber)) {
    Print("The property isnt recognized by the model :", Property.Name);
    Stop("ConstructPropertyID - ModuleFunctions - ERR03");
  }
  read("UNITS", Property.Units, "ConstructPropertyID - ModuleFunctions - ERR04");
  read("DESCRIPTION", Property.Description, "ConstructPropertyID - ModuleFunctions - ERR05");
}

}  // namespace korva
