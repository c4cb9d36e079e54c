// Creating the output files, with their time-independent grid data.

#include <algorithm>

#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

constexpr WriteStops Stops2D{"OpenOutputFile - ModuleOstrel - ERR20",
                             "OpenOutputFile - ModuleOstrel - ERR30",
                             "OpenOutputFile - ModuleOstrel - ERR40"};
constexpr WriteStops Stops3D{"OpenOutputFile - ModuleOstrel - ERR50",
                             "OpenOutputFile - ModuleOstrel - ERR60",
                             "OpenOutputFile - ModuleOstrel - ERR70"};

void OpenOutputFile(const ExtractInstance& instance, IntervalFile& file) {
  ConstructHDF5(file.HDF5ID, file.Name, AccessCreate);
  const auto& items = instance.TimeIndependentItems;
  for (const ExtractItem& item : items)
    WriteField(file.HDF5ID, item, item.Fields.front(), {}, item.Rank == 2 ? Stops2D : Stops3D);
  if (instance.XYWindowOutput && std::ranges::count_if(items, IsCornerGrid) != 4)
    Stop("OpenOutputFile - ModuleOstrel - ERR80");
  HDF5FlushMemory(file.HDF5ID, OrStop("OpenOutputFile - ModuleOstrel - ERR90"));
}

}  // namespace

void PrepareOutput(ExtractInstance& Instance) {
  for (const IntervalFile& file : Instance.OutputFiles) {
    if (!SameFile(file.Name, Instance.FileName)) continue;
    Print("The output would overwrite the input.");
    PrintWhole("Output file: ", file.Name);
    PrintWhole("Input file : ", Instance.FileName);
    Stop("PrepareOutput - ModuleOstrel - ERR10");
  }
  for (const IntervalFile& file : Instance.OutputFiles) {
    // A pipe or a device would be written to only after all the work, if ever. A directory is
    // refused where the file is created.
    if (!FileExists(file.Name) || IsRegularFile(file.Name) || IsDirectory(file.Name)) continue;
    PrintWhole("This is no regular file, so it cannot be written: ", file.Name);
    Stop("PrepareOutput - ModuleOstrel - ERR30");
  }
  for (const IntervalFile& file : Instance.OutputFiles)
    RequireUnlocked(file.Name, "PrepareOutput - ModuleOstrel - ERR20");

  Print();
  Print("Writing time independent data...");
  for (IntervalFile& file : Instance.OutputFiles) OpenOutputFile(Instance, file);
  for (ExtractItem& item : Instance.TimeIndependentItems) KillItemFields(item);
}

}  // namespace korva::ostrel
