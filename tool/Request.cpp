// Reading the extraction request.

#include <algorithm>

#include "base/ModuleEnterData.h"
#include "platform/Screen.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

constexpr std::string_view Client = "Ostrel";

/// Whether the keyword is there and its value could be read.
template <class T>
bool ReadRequired(int request, std::string_view keyword, T& value) {
  // The status is taken here instead of stopping the run, so that each caller can give its own
  // message. A missing keyword and an unreadable value both return false.
  int found = 0, status = StatusUnknown;
  GetData(value, request, found, {.Keyword = keyword, .ClientModule = Client, .STAT = &status});
  return status == StatusOk && found == 1;
}

// A keyword that is absent counts as off, which is why found is not examined. Only a failed
// reading stops the run.
bool ReadSwitch(int request, std::string_view keyword, std::string_view stopText) {
  bool on = false;
  int found = 0;
  GetData(on, request, found,
          {.Keyword = keyword, .Default = false, .ClientModule = Client, .STAT = OrStop(stopText)});
  return on;
}

// Reads exactly Count whole numbers. Here found is the number of values read, so a list that is
// too short stops the run with countText, while a failed reading stops it with statusText.
template <int Count>
std::array<int, Count> ReadLimits(int request, std::string_view keyword,
                                  std::string_view statusText, std::string_view countText) {
  std::array<int, Count> limits{};
  int found = 0;
  GetData(limits, request, found,
          {.Keyword = keyword, .ClientModule = Client, .STAT = OrStop(statusText)});
  if (found != Count) Stop(countText);
  return limits;
}

// Returns a date with all six components given. One component still at NullReal is enough to stop
// the run, so a date without its time of day is refused.
TimeInstant ReadDate(int request, std::string_view keyword, std::string_view stopText) {
  TimeInstant time;
  if (!ReadRequired(request, keyword, time)) Stop(stopText);
  // A slash ends the reading without a failure, as in 2010/01/15.
  if (std::ranges::count(ComponentsOf(time), NullReal) > 0) {
    Print(keyword, " must be six numbers separated by blanks, as in 2010 1 15 12 0 0");
    Stop(stopText);
  }
  return time;
}

// Fills only the parts of RequestWindow whose switch is on. The horizontal limits must be read
// before the layers, because their assignment replaces the whole window and would reset KLB and
// KUB to 0.
void ReadWindow(ExtractInstance& instance, int request) {
  IndexWindow& window = instance.RequestWindow;
  instance.XYWindowOutput =
      ReadSwitch(request, "XY_WINDOW_OUTPUT", "ReadKeywords - ModuleOstrel - ERR40");
  if (instance.XYWindowOutput) {
    const auto [ilb, jlb, iub, jub] =
        ReadLimits<4>(request, "XY_WINDOW_LIMITS", "ReadKeywords - ModuleOstrel - ERR50",
                      "ReadKeywords - ModuleOstrel - ERR60");
    window = {ilb, iub, jlb, jub, 0, 0};
  }
  instance.LayersOutput =
      ReadSwitch(request, "LAYERS_OUTPUT", "ReadKeywords - ModuleOstrel - ERR70");
  if (instance.LayersOutput) {
    const auto [klb, kub] =
        ReadLimits<2>(request, "LAYERS_MIN_MAX", "ReadKeywords - ModuleOstrel - ERR80",
                      "ReadKeywords - ModuleOstrel - ERR90");
    window.KLB = klb;
    window.KUB = kub;
  }
}

// Accepts a length of 1 second or more. PlanIntervals adds it to a date again and again to reach
// the last instant, which a zero or negative step would never do.
void ReadIntervalLength(ExtractInstance& instance, int request) {
  const bool given = ReadRequired(request, "DT_INTERVAL", instance.DTInterval);
  if (given && instance.DTInterval > 0) return;
  if (given)
    Print("DT_INTERVAL must be 1 second or more, but is ", std::to_string(instance.DTInterval));
  else
    Print("A DT_INTERVAL must be provided!");
  Stop("ReadKeywords - ModuleOstrel - ERR110");
}

// Equal dates pass, and ask for the data of that one moment.
void ReadTimeWindow(ExtractInstance& instance, int request) {
  instance.StartTime = ReadDate(request, "START_TIME", "ReadKeywords - ModuleOstrel - ERR120");
  instance.EndTime = ReadDate(request, "END_TIME", "ReadKeywords - ModuleOstrel - ERR130");
  if (instance.EndTime < instance.StartTime) {
    Print("End Time is BEFORE Start Time");
    Print("Module :", Client);
    Stop("ReadKeywords - ModuleOstrel - ERR140");
  }
}

// Reads one parameter block and adds its item. ReadParameters must have extracted the block first,
// since FromBlock searches for the keywords there.
void ConstructParameters(ExtractInstance& instance, int request) {
  const auto read = [&](std::string_view keyword, int length, std::string_view stopText,
                        const std::optional<std::string>& fallback = {}) {
    std::string value;
    int found = 0;
    GetData(value, request, found,
            {.SearchType = FromBlock,
             .Keyword = keyword,
             .Default = fallback,
             .ClientModule = Client,
             .Length = length,
             .STAT = OrStop(stopText)});
    return value;
  };

  const std::string name =
      read("PROPERTY", NameLength, "ConstructParameters - ModuleOstrel - ERR10");
  // An unknown name only brings a warning, and the parameter is still extracted.
  if (!CheckPropertyName(name)) {
    Print();
    Print("The property name is not recognised by the model: ", name);
    Print("ConstructParameters - ModuleOstrel - WARN10");
  }
  const std::string group =
      read("HDF_GROUP", FileNameLength, "ConstructParameters - ModuleOstrel - ERR20");

  ExtractItem& item = AddItem(instance.ParameterItems, group, name);
  if (!instance.ConvertV3ToV4) return;
  // With the conversion on, the item's name and group are replaced by the V3 ones, and
  // InquireParameters then looks for that group in the input. Each falls back on the value read
  // above, so a block need give only what differs.
  item.Name = read("PROPERTY_V3", NameLength, "ConstructParameters - ModuleOstrel - ERR30", name);
  item.Group =
      read("HDF_GROUP_V3", FileNameLength, "ConstructParameters - ModuleOstrel - ERR40", group);
}

// Takes the blocks one after another until a call finds none. The status is tested before found,
// so a failed call never leads to reading a parameter.
void ReadParameters(ExtractInstance& instance, int request) {
  int client = 0;
  for (bool found = true; found;) {
    int status = StatusUnknown;
    ExtractBlockFromBuffer(request, client, "<BeginParameter>", "<EndParameter>", found,
                           {.STAT = &status});
    if (status == StatusBlockEndMissing) {
      Print();
      Print("Error calling ExtractBlockFromBuffer. ");
      Stop("ReadParameters - ModuleOstrel - ERR20");
    }
    if (status != StatusOk) Stop("ReadParameters - ModuleOstrel - ERR30");
    if (found) ConstructParameters(instance, request);
  }
  // Comes after the loop because the block calls and the unlocking share the same client number.
  Block_Unlock(request, client, OrStop("ReadParameters - ModuleOstrel - ERR10"));

  if (instance.ParameterItems.empty()) {
    Print();
    Print("No parameter block is indicated in input file.");
    Print("Must be indicated at least one parameter block.");
    Stop("ReadParameters - ModuleOstrel - ERR40");
  }
}

}  // namespace

// Reads the whole request into Instance and stops the run at the first value that is missing or
// wrong.
void ReadKeywords(ExtractInstance& Instance) {
  int request = 0;
  ConstructEnterData(request, Instance.DataFile, Formatted,
                     OrStop("ReadKeywords - ModuleOstrel - ERR10"));

  if (!ReadRequired(request, "FILENAME", Instance.FileName))
    Stop("ReadKeywords - ModuleOstrel - ERR20");
  if (!ReadRequired(request, "OUTPUTFILENAME", Instance.OutputFileName))
    Stop("ReadKeywords - ModuleOstrel - ERR30");
  ReadWindow(Instance, request);
  Instance.Interval = ReadSwitch(request, "INTERVAL", "ReadKeywords - ModuleOstrel - ERR100");
  // Only one kind of time request is read, so DTInterval or the two dates are set, not both.
  // OpenAndDateHDF5File chooses its planner by the same switch.
  if (Instance.Interval)
    ReadIntervalLength(Instance, request);
  else
    ReadTimeWindow(Instance, request);
  // Must be read before the parameter blocks, because ConstructParameters tests it to decide
  // whether to look for the V3 keywords.
  Instance.ConvertV3ToV4 =
      ReadSwitch(request, "CONVERT_V3_TO_V4", "ConstructParameters - ModuleOstrel - ERR150");
  ReadParameters(Instance, request);

  KillEnterData(request, OrStop("ReadKeywords - ModuleOstrel - ERR160"));
}

}  // namespace korva::ostrel
