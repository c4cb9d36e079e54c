#include "base/HDF5/Files.h"

#include <utility>

#include "base/HDF5/Instance.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

using namespace hdf5;

namespace {

/// Runs before a stop, so that the datasets written so far can be read.
void FlushOpenFiles() {
  SetErrorPrinting(false);
  for (const auto& [id, file] : Files) H5Fflush(file.FileID, H5F_SCOPE_LOCAL);
}

void Close(HDF5Instance& file, std::string_view stopText) {
  CurrentHDF5Object = &file;
  ForgetGroups(file.FileID);
  Handle{std::exchange(file.FileID, H5I_INVALID_HID)}.Close(stopText);
}

}  // namespace

void GetHDF5FileAccess(int* Create, int* ReadOnly, int* ReadWrite) {
  SetIfGiven(Create, AccessCreate);
  SetIfGiven(ReadOnly, AccessReadOnly);
  SetIfGiven(ReadWrite, AccessReadWrite);
}

void ConstructHDF5(int& HDF5ID, std::string_view FileName, int Access, int* STAT) {
  if (Files.Ready(HDF5ID) != StatusOff) Stop("ModuleHDF5 - ConstructHDF5 - ERR99");
  HDF5Instance& file = Files.AllocateInstance();
  CurrentHDF5Object = &file;
  file.FileName = TrimRight(FileName);
  Checked(H5open(), "ConstructHDF5 - ModuleHDF5 - ERR00");
  SetStopAction(FlushOpenFiles);

  const char* name = file.FileName.c_str();
  if (Access == AccessCreate)
    file.FileID = Checked(H5Fcreate(name, H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT),
                          "ConstructHDF5 - ModuleHDF5 - ERR01");
  else if (Access == AccessReadOnly)
    file.FileID =
        Checked(H5Fopen(name, H5F_ACC_RDONLY, H5P_DEFAULT), "ConstructHDF5 - ModuleHDF5 - ERR02");
  else if (Access == AccessReadWrite)
    file.FileID =
        Checked(H5Fopen(name, H5F_ACC_RDWR, H5P_DEFAULT), "ConstructHDF5 - ModuleHDF5 - ERR03");

  HDF5ID = file.InstanceID;
  SetIfGiven(STAT, StatusOk);
}

void HDF5SetLimits(int HDF5ID, const HDF5Limits& Limits, int* STAT) {
  HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  IndexWindow& window = file->Limits;
  window = {Limits.ILB.value_or(window.ILB), Limits.IUB.value_or(window.IUB),
            Limits.JLB.value_or(window.JLB), Limits.JUB.value_or(window.JUB),
            Limits.KLB.value_or(window.KLB), Limits.KUB.value_or(window.KUB)};
}

void HDF5CreateGroup(int HDF5ID, std::string_view GroupName, int* STAT) {
  if (const auto* file = Ready(HDF5ID, STAT)) CheckGroupExistence(file->FileID, GroupName);
}

void GetHDF5FileID(int HDF5ID, hid_t& FileID, int* STAT) {
  if (const auto* file = Ready(HDF5ID, STAT)) FileID = file->FileID;
}

void HDF5FlushMemory(int HDF5ID, int* STAT) {
  HDF5Instance* file = Ready(HDF5ID, STAT);
  if (!file) return;
  Checked(H5Fflush(file->FileID, H5F_SCOPE_LOCAL), "HDF5FlushMemory - ModuleHDF5 - ERR01");
  Close(*file, "HDF5FlushMemory - ModuleHDF5 - ERR02");
  file->FileID = Checked(H5Fopen(file->FileName.c_str(), H5F_ACC_RDWR, H5P_DEFAULT),
                         "HDF5FlushMemory - ModuleHDF5 - ERR03");
}

void KillHDF5(int& HDF5ID, int* STAT) {
  Files.Kill(HDF5ID, STAT,
             [](HDF5Instance& file) { Close(file, "KillHDF5 - ModuleHDF5 - ERR01"); });
  CurrentHDF5Object = nullptr;
}

}  // namespace korva
