// The registry of modules and of the objects that they make.
// A module number outside 1 to 71, or an instance number outside 1 to 500, stops the run.
#pragma once

#include <string_view>

namespace korva {

inline constexpr int MaxModules = 71;
inline constexpr int MaxInstances = 500;  ///< Objects of one module that can exist at a time.

// Module numbers. The others are left to the suite's other modules.
inline constexpr int GlobalDataModule = 1;
inline constexpr int TimeModule = 2;
inline constexpr int EnterDataModule = 3;
inline constexpr int FunctionsModule = 4;
inline constexpr int HDF5Module = 8;

bool ModuleIsRegistered(int iModule);

/// Marks the module as registered and says so in the message log.
void RegisterModule(int iModule);

/// Issues the module's lowest free instance number, with one user, and says so in the message log.
/// Stops the run when all are taken. The new object inherits the read lock of a killed one that had
/// its number.
int RegisterNewInstance(int iModule);

/// Adds a user.
void AssociateInstance(int iModule, int iInstance);

/// Removes a user and returns how many are left; with none, the number is free again. Stops the run
/// when there was none.
int DeassociateInstance(int iModule, int iInstance);

int GetUsersNumber(int iModule, int iInstance);

/// Adds a reader. This is bookkeeping within one thread, not synchronisation.
void Read_Lock(int iModule, int iInstance);

/// Removes a reader. Stops the run, naming `RoutineName`, when there was none.
void Read_Unlock(int iModule, int iInstance, std::string_view RoutineName);

/// `StatusReadLocked` while the object has readers, else `StatusIdle`.
int VerifyReadLock(int iModule, int iInstance);

}  // namespace korva
