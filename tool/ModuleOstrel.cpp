/*
 * Holds the one extraction in a file-wide optional that starting fills, modifying reads through
 * and killing empties, so the later steps may run only after the first.
 */
#include "tool/ModuleOstrel.h"

#include <optional>

#include "platform/Screen.h"
#include "tool/Extraction.h"

namespace korva {

using namespace ostrel;

namespace {

std::optional<ExtractInstance> Instance;

void ConstructOstrel(ExtractInstance& instance) {
  ReadKeywords(instance);
  OpenAndDateHDF5File(instance);
  PrepareOutput(instance);
}

}  // namespace

void StartOstrel(int& ObjExtractID, std::string_view DataFile) {
  Instance.emplace().DataFile = DataFile;
  ObjExtractID = 1;
  ConstructOstrel(*Instance);
}

void ModifyOstrel() {
  OpenAndReadHDF5File(*Instance);
  Print();
  Print("Writing time dependent data...");
  for (ExtractItem* item : Instance->TimeDependentItems()) {
    WriteItemFields(*Instance, *item);
    KillItemFields(*item);
  }
}

void KillOstrel() {
  // The file IDs live in the instance, so the files are closed before it is reset.
  for (IntervalFile& file : Instance->OutputFiles) KillHDF5(file.HDF5ID);
  Instance.reset();
}

}  // namespace korva
