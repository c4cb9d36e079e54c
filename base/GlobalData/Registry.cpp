/*
 * Keeps, in fixed tables in memory, which modules are registered and how many users and readers
 * each of their objects has. Every lookup goes through one range check, which stops the run before
 * a bad number can index a table. An object's number is simply its place in its module's row: it
 * is taken while its user count is not zero, and free again once the count is back to zero.
 * Registrations are also written to the message log, so `LogUnit` should be open by then.
 */
#include "base/GlobalData/Registry.h"

#include <array>

#include "base/GlobalData/Run.h"
#include "base/GlobalData/Types.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {
namespace {

// Users decide whether the number is taken; readers only decide what `VerifyReadLock` reports.
struct InstanceRecord {
  int Users = 0;
  int Readers = 0;
};

// Built at compile time. A module number without a name of its own, such as 5, is logged as
// "Unnamed".
constexpr auto ModuleNameTable = [] {
  std::array<std::string_view, MaxModules + 1> names;
  names.fill("Unnamed");
  names[GlobalDataModule] = "GlobalData";
  names[TimeModule] = "Time";
  names[EnterDataModule] = "EnterData";
  names[FunctionsModule] = "Functions";
  names[HDF5Module] = "HDF5";
  return names;
}();

// All three tables are indexed by the numbers themselves, so row 0 is unused.
bool RegisteredModules[MaxModules + 1];
InstanceRecord InstanceTable[MaxModules + 1][MaxInstances + 1];

// Hands the number back so that the check can stand inside an index expression. `last` itself is
// allowed: module 71 passes, while 0 and 72 stop the run.
int Within(int number, int last, std::string_view kind) {
  if (number < 1 || number > last) {
    Print("There is no ", kind, " number ", number);
    Stop("Registry - ModuleGlobalData - ERR01");
  }
  return number;
}

int Module(int iModule) { return Within(iModule, MaxModules, "module"); }

// A reference into the table, so callers change the counts in place.
InstanceRecord& Record(int iModule, int iInstance) {
  return InstanceTable[Module(iModule)][Within(iInstance, MaxInstances, "instance")];
}

}  // namespace

bool ModuleIsRegistered(int iModule) { return RegisteredModules[Module(iModule)]; }

void RegisterModule(int iModule) {
  // The check in `Module` has to come before the next line, which indexes the name table
  // unchecked.
  RegisteredModules[Module(iModule)] = true;
  WriteLine(LogUnit, FreeFormat("Registered Module  : ", ModuleNameTable[iModule]));
}

int RegisterNewInstance(int iModule) {
  for (int iInstance = 1; iInstance <= MaxInstances; ++iInstance) {
    InstanceRecord& record = Record(iModule, iInstance);
    // The first free number wins: with 1 and 3 taken, the new object gets 2.
    if (record.Users != 0) continue;
    record.Users = 1;
    WriteLine(LogUnit, FreeFormat("Registered Instance: ", ModuleNameTable[iModule]));
    WriteLine(LogUnit, FreeFormat("Instance ID        : ", iInstance));
    return iInstance;
  }
  Print("Module ", ModuleNameTable[iModule], " cannot hold more than ",
        std::to_string(MaxInstances), " objects at a time.");
  Stop("RegisterNewInstance - ModuleGlobalData - ERR01");
}

void AssociateInstance(int iModule, int iInstance) {
  // Zero would fail the range check in `Record` as well; testing it here gives it its own message.
  if (iInstance == 0) {
    Print("iInstance cannot be zero");
    Stop("AssociateInstance - ModuleGlobalData - ERR01");
  }
  ++Record(iModule, iInstance).Users;
}

int DeassociateInstance(int iModule, int iInstance) {
  // The count is lowered before it is tested: 1 becomes 0 and is returned, whereas 0 becomes -1
  // and stops the run.
  const int users = --Record(iModule, iInstance).Users;
  if (users < 0) {
    Print("Users cannot be negative");
    Stop("DeassociateInstance - ModuleGlobalData - ERR01");
  }
  return users;
}

int GetUsersNumber(int iModule, int iInstance) { return Record(iModule, iInstance).Users; }

void Read_Lock(int iModule, int iInstance) { ++Record(iModule, iInstance).Readers; }

void Read_Unlock(int iModule, int iInstance, std::string_view RoutineName) {
  InstanceRecord& record = Record(iModule, iInstance);
  // Tested before the count is lowered, so it never falls below zero.
  if (record.Readers == 0) {
    Print("Number of Readers error.");
    Print("Routine Name    : ", TrimRight(RoutineName));
    Print("Module  Name    : ", ModuleNameTable[iModule]);
    Print("Instance  ID    : ", iInstance);
    Stop("Read_Unlock - ModuleGlobalData - ERR01");
  }
  --record.Readers;
}

int VerifyReadLock(int iModule, int iInstance) {
  return Record(iModule, iInstance).Readers > 0 ? StatusReadLocked : StatusIdle;
}

}  // namespace korva
