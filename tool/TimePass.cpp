// The two passes over the chosen instants: one writes the time axis and reads the fields, the other
// writes the fields of an item.

#include <algorithm>
#include <charconv>

#include "platform/Screen.h"
#include "platform/Text.h"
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

constexpr std::string_view MemberStopText = "ReadTimeDependentFields - ModuleOstrel - ERR10";

std::vector<std::string> MembersByInstant(int input, const ExtractItem& item) {
  int count = 0;
  GetHDF5GroupNumberOfItems(input, item.Group, count);
  std::vector<std::string> names(count);
  for (int position = 1; position <= count; ++position)
    GetHDF5GroupID(input, item.Group, position, names[position - 1],
                   {.STAT = OrStop(MemberStopText)});
  // In plain order, name_100000 comes before name_10001.
  if (count > LastFiveDigitNumber) std::ranges::stable_sort(names, {}, std::ranges::size);
  return names;
}

/// The number in which a name ends, or 0.
int NumberAtEnd(std::string_view name) {
  name = TrimRight(name);
  const std::string_view digits = name.substr(name.find_last_not_of("0123456789") + 1);
  int number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
}

/// Positions alone count in a group as long as the time axis. In any other, a hole or a stray
/// member may have shifted them, so the name must confirm the instant.
const std::string& MemberOfInstant(const ExtractInstance& instance, const ExtractItem& item,
                                   const std::vector<std::string>& members, int instant) {
  const auto count = std::ssize(members);
  const std::string* name = instant <= count ? &members[instant - 1] : nullptr;
  if (name && (count == instance.InstantsNumber || NumberAtEnd(*name) == instant)) return *name;
  PrintWhole("The group ", item.Group, " has too ",
             count < instance.InstantsNumber ? "few" : "many", " members: ",
             Join(name ? *name + " stands" : "none", " for instant ", std::to_string(instant)));
  Stop(MemberStopText);
}

/// A series that is not copied is not read either, so no reader would notice a field that differs.
void RequireRankOfFirst(const ExtractInstance& instance, const ExtractItem& item,
                        const std::string& name) {
  constexpr std::string_view stopText = "ReadTimeDependentFields - ModuleOstrel - ERR20";
  RequireNoBlankAtEnds(item.Group, name, stopText);
  const std::string path = PathOf(item.Group, name);
  const Handle dataset = OpenInputDataset(instance, path, stopText);
  const Handle space{H5Dget_space(dataset)};
  const int rank = space ? H5Sget_simple_extent_ndims(space) : -1;
  if (rank < 0) {
    StopIfCallLackedMemory();
    PrintWhole("This dataset cannot be opened: ", path);
    Stop(stopText);
  }
  if (rank == item.Rank) return;
  Print("The fields of ", item.Name, " differ in their number of dimensions:");
  PrintWhole(item.FirstPath, " has ", std::to_string(item.Rank));
  PrintWhole(path, " has ", std::to_string(rank));
  Stop(stopText);
}

void ReadTimeDependentFields(ExtractInstance& instance, ExtractItem& item, int instant) {
  if (instant == instance.StartInstant) {
    Print("Reading ", item.Name, " fields");
    item.Members = MembersByInstant(instance.InputHDF5ID, item);
    item.Fields.reserve(instance.InstantsArray.size());
  }
  const std::string& name = MemberOfInstant(instance, item, item.Members, instant);
  if (!item.IsCopied()) {
    const StopNote note = ReadingInputDataset(PathOf(item.Group, name), instant);
    RequireRankOfFirst(instance, item, name);
  }
  ReadItemField(instance, item, AddField(item, name), instant);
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

void InquireSeries(const ExtractInstance& Instance, const ExtractItem& Item) {
  std::vector<std::string> broken = FollowMemberLinks(Instance.FileID, Item.Group);
  int count = 0;
  GetHDF5GroupNumberOfItems(Instance.InputHDF5ID, Item.Group, count);
  // In a group as long as the time axis, every instant has its member by position.
  if (broken.empty() && count == Instance.InstantsNumber) return;
  std::ranges::sort(broken);
  const std::vector<std::string> members = MembersByInstant(Instance.InputHDF5ID, Item);
  for (int instant = Instance.StartInstant; instant <= Instance.EndInstant; ++instant) {
    const std::string& name = MemberOfInstant(Instance, Item, members, instant);
    if (!std::ranges::binary_search(broken, name)) continue;
    const std::string path = PathOf(Item.Group, name);
    const StopNote note = ReadingInputDataset(path, instant);
    FollowLink(Instance, path, "InquireSeries - ModuleOstrel - ERR10");
  }
}

H5AC_cache_config_t LimitInputCache(const ExtractInstance& Instance, std::size_t Groups) {
  // A group's store of names grows by doubling.
  constexpr std::size_t bytesPerName = 2 * NameLength;
  const StopNote note{Join(" The cache of this file cannot be set: ", Instance.FileName)};
  H5AC_cache_config_t cache{};
  cache.version = H5AC__CURR_CACHE_CONFIG_VERSION;
  Checked(H5Fget_mdc_config(Instance.FileID, &cache), "LimitInputCache - ModuleOstrel - ERR10");
  const H5AC_cache_config_t before = cache;
  const std::size_t names = Groups * Instance.InstantsNumber;
  cache.max_size = std::min(cache.max_size, cache.initial_size + names * bytesPerName);
  Checked(H5Fset_mdc_config(Instance.FileID, &cache), "LimitInputCache - ModuleOstrel - ERR20");
  return before;
}

void OpenAndReadHDF5File(ExtractInstance& Instance) {
  ConstructHDF5(Instance.InputHDF5ID, Instance.FileName, AccessReadOnly);
  GetHDF5FileID(Instance.InputHDF5ID, Instance.FileID);
  Print();
  Print("Reading time dependent data...");

  const std::vector<ExtractItem*> items = Instance.TimeDependentItems();
  LimitInputCache(Instance, items.size());
  std::vector<Handle> keptOpen;
  for (const ExtractItem* item : items) keptOpen.push_back(OpenInputGroup(Instance, item->Group));
  Placement placement(Instance, "OpenAndReadHDF5File - ModuleOstrel - ERR20");
  for (int instant = Instance.StartInstant; instant <= Instance.EndInstant; ++instant) {
    const std::size_t index = instant - Instance.StartInstant;
    placement.Place(index, [&](int id, int number) {
      OutputInstants(Instance.InstantsArray[index], number, id);
    });
    for (ExtractItem* item : items) ReadTimeDependentFields(Instance, *item, instant);
  }
  HDF5FlushMemory(placement.CurrentFile(), OrStop("OpenAndReadHDF5File - ModuleOstrel - ERR30"));
  keptOpen.clear();
  KillHDF5(Instance.InputHDF5ID);
  Instance.WholeField = {};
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
