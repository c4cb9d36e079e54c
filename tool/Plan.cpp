// The input's time axis, and from it the instants to extract and the files to write.

#include <algorithm>
#include <cmath>

#include "platform/Screen.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

/// All interval files are open at once, and the input takes one object too.
constexpr std::size_t MaxIntervalFiles = MaxInstances - 1;

using TimeAxis = std::vector<TimeInstant>;

void PrintDate(const TimeInstant& time) { PrintLine(Join(" ", DateText(time))); }

// Prints a gap in the data as two dates, with no check of their order. PlanTimeWindow passes the
// earlier date first.
void PrintLacking(const TimeInstant& from, const TimeInstant& to) {
  Print();
  Print("Data lacking from");
  PrintDate(from);
  Print("to");
  PrintDate(to);
}

// Builds the member's name from the instant's number, counted from 1, and reads its six numbers
// into one date. The note is declared before the two calls, so it is alive if either of them stops
// the run.
TimeInstant HDF5TimeInstant(int input, int instant) {
  std::string name;
  ConstructDSName("Time", instant, name);
  const StopNote note = ReadingInputDataset(PathOf("/Time", name), instant);
  std::array<float, 6> components{};
  HDF5SetLimits(input, {.ILB = 1, .IUB = 6}, OrStop("HDF5TimeInstant - ModuleOstrel - ERR10"));
  HDF5ReadDataR4_1D(input, "/Time", "Time", {components.data(), {{{1, 6}}}}, instant,
                    OrStop("HDF5TimeInstant - ModuleOstrel - ERR20"));
  return InstantOf(components);
}

// Returns a finite, strictly increasing axis with at least one instant, or stops the run. Instant
// n is at index n - 1. PlanTimeWindow relies on this order for its binary searches, and both
// planners take the front and back without testing for an empty axis.
TimeAxis ReadTimeAxis(const ExtractInstance& instance) {
  constexpr std::string_view stopText = "OpenAndDateHDF5File - ModuleOstrel - ERR80";
  if (instance.InstantsNumber == 0) {
    Print("The time axis is empty: the group /Time holds no instant.");
    Stop(stopText);
  }
  const Handle keptOpen = OpenInputGroup(instance, "/Time");
  TimeAxis axis;
  for (int instant = 1; instant <= instance.InstantsNumber; ++instant) {
    const TimeInstant time = HDF5TimeInstant(instance.InputHDF5ID, instant);
    const bool finite =
        std::ranges::all_of(ComponentsOf(time), [](float x) { return std::isfinite(x); });
    // The finite test stands beside the order test because a NaN compares false with everything,
    // so order alone could let one through. Testing instant > 1 first keeps back() from being
    // called on an empty axis. Equal dates are refused as well as earlier ones.
    if (!finite || (instant > 1 && time <= axis.back())) {
      Print("Instant ", std::to_string(instant), " of the time axis is ",
            finite ? "not later than the one before:" : "not finite:");
      // An instant that is not finite may be the first one, when the axis has no last element to
      // print.
      if (finite) PrintDate(axis.back());
      PrintDate(time);
      Stop(stopText);
    }
    axis.push_back(time);
  }
  return axis;
}

// Turns the requested dates into StartInstant and EndInstant, both counted from 1 and both
// included. Dates that reach past the data only bring a message, as long as the window and the
// axis overlap.
void PlanTimeWindow(ExtractInstance& instance, const TimeAxis& axis) {
  const TimeInstant &start = instance.StartTime, &end = instance.EndTime;
  const TimeInstant &first = axis.front(), &last = axis.back();

  // A window that merely touches the axis passes: an end equal to the first instant still selects
  // that instant.
  if (end < first || start > last) {
    PrintLacking(start, end);
    Print("There is no requested data in the HDF5 file provided.");
    Stop("OpenAndDateHDF5File - ModuleOstrel - ERR40");
  }
  if (last <= end) {
    if (first >= start) {
      Print();
      Print("All HDF5 data is already included in requested period.");
      Print("Time Extraction is not needed only spatial!");
      Print("OpenAndDateHDF5File - ModuleOstrel - WARN10");
    }
    if (last < end) PrintLacking(last, end);
  } else if (first > start) {
    PrintLacking(start, first);
  }

  // A window between two instants chooses none: it ends one before it starts.
  instance.StartInstant =
      static_cast<int>(std::ranges::lower_bound(axis, start) - axis.begin()) + 1;
  // The count of instants at or before the end is also the number of the last one. With instants
  // at hours 0, 6, 12 and 18, a window from 5 to 13 gives 2 and 3, while one from 7 to 11 gives 3
  // and 2, which is empty.
  instance.EndInstant = static_cast<int>(std::ranges::upper_bound(axis, end) - axis.begin());
  if (instance.StartInstant == instance.EndInstant && start >= first && end <= last) {
    Print();
    Print("File has only one relevant time:");
    PrintDate(axis[instance.StartInstant - 1]);
  }
  instance.OutputFiles.push_back({instance.OutputFileName});
}

// Adds one file, numbered from 1 by its place in the list. The limit is tested before the file is
// added, so the list never grows past MaxIntervalFiles.
void AddIntervalHDF5(ExtractInstance& instance) {
  if (instance.OutputFiles.size() == MaxIntervalFiles) {
    Print("A DT_INTERVAL of ", std::to_string(instance.DTInterval), " seconds gives more than ",
          std::to_string(MaxIntervalFiles), " interval files.");
    Stop("OpenAndDateHDF5File - ModuleOstrel - ERR90");
  }
  // The name loses as many characters as the ending has, whatever they are.
  constexpr std::string_view ending = ".hdf5";
  const std::string_view name = instance.OutputFileName;
  // The min keeps the subtraction from wrapping round when the name is shorter than the ending.
  // "out.hdf5" gives "out1.hdf5", and "out.h5" gives "o1.hdf5".
  const auto root = TrimRight(name.substr(0, name.size() - std::min(name.size(), ending.size())));
  instance.OutputFiles.push_back(
      {Join(root, std::to_string(instance.OutputFiles.size() + 1), ending)});
}

// Selects the whole axis and adds one file for each interval that starts before the last instant.
void PlanIntervals(ExtractInstance& instance, const TimeAxis& axis) {
  instance.StartInstant = 1;
  instance.EndInstant = instance.InstantsNumber;
  // A single instant would let the loop below add no file at all, which the later test for exactly
  // one file would not catch.
  if (axis.size() == 1) {
    Print();
    Print("HDF5 file provided has only one time.");
    Print("HDF5 must have at least 2 times for interval extraction.");
    Stop("OpenAndDateHDF5File - ModuleOstrel - ERR50");
  }
  // An interval starting exactly at the last instant gets no file: a day of data cut every 21600
  // seconds gives 4 files, not 5. ReadIntervalLength has made sure that the step is at least 1, so
  // the start moves forward.
  for (TimeInstant start = axis.front(); start < axis.back(); start = start + instance.DTInterval)
    AddIntervalHDF5(instance);
  if (instance.OutputFiles.size() == 1) {
    Print();
    Print("Interval is longer than provided HDF5 time period.");
    Print("Interval must be shorter for interval extraction.");
    Stop("OpenAndDateHDF5File - ModuleOstrel - ERR60");
  }
}

}  // namespace

// Needs the request that ReadKeywords has read. The axis comes first, since the planners search it
// and InquireSeries later uses the instants that they choose.
void OpenAndDateHDF5File(ExtractInstance& Instance) {
  if (!FileExists(Instance.FileName)) {
    Print();
    PrintWhole("HDF5 file does not exist:", Instance.FileName);
    Stop("OpenAndDateHDF5File - ModuleOstrel - ERR10");
  }
  RequireRoomToOpen();
  ConstructHDF5(Instance.InputHDF5ID, Instance.FileName, AccessReadOnly,
                OrStop("OpenAndDateHDF5File - ModuleOstrel - ERR20"));
  GetHDF5FileID(Instance.InputHDF5ID, Instance.FileID,
                OrStop("OpenAndDateHDF5File - ModuleOstrel - ERR70"));
  GetHDF5GroupNumberOfItems(Instance.InputHDF5ID, "/Time", Instance.InstantsNumber,
                            OrStop("OpenAndDateHDF5File - ModuleOstrel - ERR30"));

  RequireRoomForTimeAxis(Instance);
  // The walk that follows lists groups of any length, which the library's own limits serve.
  H5AC_cache_config_t limits = LimitInputCache(Instance, 1);
  const TimeAxis axis = ReadTimeAxis(Instance);
  {
    const StopNote note{Join(" The cache of this file cannot be set: ", Instance.FileName)};
    Checked(H5Fset_mdc_config(Instance.FileID, &limits),
            "OpenAndDateHDF5File - ModuleOstrel - ERR100");
  }
  if (Instance.Interval)
    PlanIntervals(Instance, axis);
  else
    PlanTimeWindow(Instance, axis);
  // Index 0 holds StartInstant, the offset that OpenAndReadHDF5File counts with. For an empty
  // window, such as 3 to 2, both iterators are equal and the array is empty.
  Instance.InstantsArray.assign(axis.begin() + Instance.StartInstant - 1,
                                axis.begin() + Instance.EndInstant);

  CheckRequestWindow(Instance);
  InquireParameters(Instance);
  Print();
  Print("Reading time independent data...");
  // From the root, the walk enters only the Grid member. It reads the fixed fields at once, but
  // only describes the first dataset of a time dependent series.
  InquireSubGroup(Instance, "/");
  // The series are read only after the first output is made, so the files that their links lead
  // to, at any instant, must be known now, so that no output replaces one.
  for (ExtractItem* item : Instance.TimeDependentItems()) {
    InquireSeries(Instance, *item);
    FindInflating(Instance, *item, true);
  }
  KillHDF5(Instance.InputHDF5ID);
  Instance.WholeField = {};

  RequireRoom(Instance);
}

}  // namespace korva::ostrel
