// The two passes over the chosen instants: one writes the time axis and reads the fields, the other
// writes the fields of an item.

#include <algorithm>
#include <numeric>

#include "platform/Screen.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

/// Up to this number the names of a series have one length, and so sort like their numbers.
constexpr int LastFiveDigitNumber = 99999;

/// Which file an instant goes into, and under which number. An interval file begins with the last
/// instant at or before its start, and ends with the last one at or before its end.
class Placement {
 public:
  Placement(const ExtractInstance& instance, std::string_view flushStopText)
      : instance_(instance), flushStopText_(flushStopText) {
    if (instance.Interval) intervalEnd_ = instance.InstantsArray.front() + instance.DTInterval;
  }

  /// Calls `write(HDF5ID, number)` for every file that holds the chosen instant `index`, counted
  /// from 0. The instants must come in order.
  template <class Write>
  void Place(std::size_t index, Write write) {
    write(CurrentFile(), ++outputNumber_);
    if (!instance_.Interval || index + 1 == instance_.InstantsArray.size()) return;
    while (instance_.InstantsArray[index + 1] > intervalEnd_) {
      HDF5FlushMemory(CurrentFile(), OrStop(flushStopText_));
      ++file_;
      intervalEnd_ = intervalEnd_ + instance_.DTInterval;
      outputNumber_ = 1;
      write(CurrentFile(), outputNumber_);
    }
  }

  int CurrentFile() const { return instance_.OutputFiles[file_].HDF5ID; }
  bool InFirstFile() const { return file_ == 0; }

 private:
  const ExtractInstance& instance_;
  std::string_view flushStopText_;
  std::size_t file_ = 0;
  int outputNumber_ = 0;
  TimeInstant intervalEnd_;
};

void OutputInstants(const TimeInstant& time, int number, int id) {
  const std::array<float, 6> components = ComponentsOf(time);
  HDF5SetLimits(id, {.ILB = 1, .IUB = 6}, OrStop("OutputInstants - ModuleOstrel - ERR10"));
  HDF5WriteDataR4_1D(id, "/Time", "Time", "YYYY/MM/DD HH:MM:SS", {components.data(), {{{1, 6}}}},
                     number, OrStop("OutputInstants - ModuleOstrel - ERR20"));
}

std::string MemberName(int input, const ExtractItem& item, int position) {
  std::string name;
  GetHDF5GroupID(input, item.Group, position, name,
                 {.STAT = OrStop("ReadTimeDependentFields - ModuleOstrel - ERR10")});
  return name;
}

/// Empty unless the group is so large that name_100000 sorts before name_10001.
std::vector<int> PositionsOfInstants(int input, const ExtractItem& item) {
  int count = 0;
  GetHDF5GroupNumberOfItems(input, item.Group, count);
  if (count <= LastFiveDigitNumber) return {};

  std::vector<int> positions(count);
  std::iota(positions.begin(), positions.end(), 1);
  std::vector<std::size_t> lengths;
  for (const int position : positions) lengths.push_back(MemberName(input, item, position).size());
  std::ranges::stable_sort(positions, {}, [&](int position) { return lengths[position - 1]; });
  return positions;
}

void ReadTimeDependentFields(const ExtractInstance& instance, ExtractItem& item, int instant) {
  if (instant == instance.StartInstant) {
    Print("Reading ", item.Name, " fields");
    item.Positions = PositionsOfInstants(instance.InputHDF5ID, item);
    item.Fields.reserve(instance.InstantsArray.size());
  }
  const int position =
      instant <= std::ssize(item.Positions) ? item.Positions[instant - 1] : instant;
  const std::string name = MemberName(instance.InputHDF5ID, item, position);
  if (name.empty()) {
    Print("The group ", item.Group, " has too few members: none for instant ",
          std::to_string(instant));
    Stop("ReadTimeDependentFields - ModuleOstrel - ERR10");
  }
  ReadItemField(instance, item, AddField(item, name));
}

struct FieldPassStops {
  WriteStops FirstFile;
  std::string_view Flush, LimitsOfLaterFile;
};

constexpr FieldPassStops Stops2D{
    {"WriteItemFields - ModuleOstrel - ERR10", "WriteItemFields - ModuleOstrel - ERR20",
     "WriteItemFields - ModuleOstrel - ERR30"},
    "WriteItemFields - ModuleOstrel - ERR40",
    "WriteItemFields - ModuleOstrel - ERR50"};
constexpr FieldPassStops Stops3D{
    {"WriteItemFields - ModuleOstrel - ERR60", "WriteItemFields - ModuleOstrel - ERR70",
     "WriteItemFields - ModuleOstrel - ERR80"},
    "WriteItemFields - ModuleOstrel - ERR90",
    "WriteItemFields - ModuleOstrel - ERR100"};

}  // namespace

void OpenAndReadHDF5File(ExtractInstance& Instance) {
  ConstructHDF5(Instance.InputHDF5ID, Instance.FileName, AccessReadOnly);
  Print();
  Print("Reading time dependent data...");

  const std::vector<ExtractItem*> items = Instance.TimeDependentItems();
  Placement placement(Instance, "OpenAndReadHDF5File - ModuleOstrel - ERR20");
  for (int instant = Instance.StartInstant; instant <= Instance.EndInstant; ++instant) {
    const std::size_t index = instant - Instance.StartInstant;
    placement.Place(index, [&](int id, int number) {
      OutputInstants(Instance.InstantsArray[index], number, id);
    });
    for (ExtractItem* item : items) ReadTimeDependentFields(Instance, *item, instant);
  }
  HDF5FlushMemory(placement.CurrentFile(), OrStop("OpenAndReadHDF5File - ModuleOstrel - ERR30"));
  KillHDF5(Instance.InputHDF5ID);
}

void WriteItemFields(const ExtractInstance& Instance, const ExtractItem& Item) {
  const FieldPassStops& stops = Item.Rank == 2 ? Stops2D : Stops3D;
  Placement placement(Instance, stops.Flush);
  if (Item.IsCopied()) {
    Print("Writing ", Item.OutputName, " fields");
    for (std::size_t index = 0; index < Item.Fields.size(); ++index)
      placement.Place(index, [&](int id, int number) {
        WriteStops writeStops = stops.FirstFile;
        if (!placement.InFirstFile()) writeStops.Limits = stops.LimitsOfLaterFile;
        WriteField(id, Item, Item.Fields[index], number, writeStops);
      });
  }
  HDF5FlushMemory(placement.CurrentFile(), OrStop("WriteItemFields - ModuleOstrel - ERR110"));
}

}  // namespace korva::ostrel
