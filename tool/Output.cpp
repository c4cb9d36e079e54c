// Creating the output files, with their time-independent grid data.

#include <cstring>
#include <map>

#include "platform/FileUse.h"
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
  HDF5FlushMemory(file.HDF5ID, OrStop("OpenOutputFile - ModuleOstrel - ERR90"));
}

/// Stops the run when the output would replace a file that the run reads or writes: the input, a
/// file that a link of the input leads to, the request, the file-name list, a log, or the file that
/// the screen or the errors go to.
void RequireSpared(const ExtractInstance& instance, const IntervalFile& file) {
  constexpr std::string_view stopText = "PrepareOutput - ModuleOstrel - ERR10";
  if (SameFile(file.Name, instance.FileName)) {
    Print("The output would overwrite the input.");
    PrintWhole("Output file: ", file.Name);
    PrintWhole("Input file : ", instance.FileName);
    Stop(stopText);
  }
  for (const FileUse use : {FileUse::Read, FileUse::Written}) {
    const std::optional<std::string> other = NotedFile(file.Name, use);
    if (!other) continue;
    Print("The output would overwrite a file that this run ",
          use == FileUse::Read ? "reads." : "writes.");
    PrintWhole("Output file: ", file.Name);
    PrintWhole("Other file : ", *other);
    Stop(stopText);
  }
}

/// Stops the run when two outputs would be one file, where a name is a symbolic link to another or
/// a second (hard) name of it: the later one would replace what the earlier one holds.
void RequireDistinct(const ExtractInstance& instance) {
  std::map<std::string, const std::string*> made;
  for (const IntervalFile& file : instance.OutputFiles) {
    const auto [other, isNew] = made.emplace(FileIdentity(file.Name), &file.Name);
    if (isNew) continue;
    Print("The output would overwrite another output of this run.");
    PrintWhole("Output file: ", file.Name);
    PrintWhole("Other file : ", *other->second);
    Stop("PrepareOutput - ModuleOstrel - ERR10");
  }
}

}  // namespace

void PrepareOutput(ExtractInstance& Instance) {
  RequireDistinct(Instance);
  for (const IntervalFile& file : Instance.OutputFiles) RequireSpared(Instance, file);
  for (const IntervalFile& file : Instance.OutputFiles) {
    // A pipe or a device would be written to only after all the work, if ever. A directory is
    // refused below, with the system's reason.
    if (!FileExists(file.Name) || IsRegularFile(file.Name) || IsDirectory(file.Name)) continue;
    PrintWhole("This is no regular file, so it cannot be written: ", file.Name);
    Stop("PrepareOutput - ModuleOstrel - ERR30");
  }
  // Judged for all of them before the first is made, so that none is made in vain.
  for (const IntervalFile& file : Instance.OutputFiles) {
    const int reason = WhyNotWritable(file.Name);
    if (reason == 0) continue;
    PrintWhole("This output cannot be made here: ", file.Name, ": ", std::strerror(reason));
    Stop("PrepareOutput - ModuleOstrel - ERR50");
  }
  for (const IntervalFile& file : Instance.OutputFiles) {
    RequireNameForLibrary(file.Name, "PrepareOutput - ModuleOstrel - ERR40");
    RequireUnlocked(file.Name, "PrepareOutput - ModuleOstrel - ERR20");
  }

  // From now on no external link of the input may lead into one of them.
  for (const IntervalFile& file : Instance.OutputFiles) NoteFileUse(file.Name, FileUse::Written);

  Print();
  Print("Writing time independent data...");
  for (IntervalFile& file : Instance.OutputFiles) OpenOutputFile(Instance, file);
  for (ExtractItem& item : Instance.TimeIndependentItems) KillItemFields(item);
}

}  // namespace korva::ostrel
