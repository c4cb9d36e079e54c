// The window of an item, and the way of its fields from the input through memory to the output.

#include <algorithm>
#include <cmath>

#include "platform/Machine.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

constexpr double BytesPerValue = 4;
/// A dataset is written as one chunk, and a chunk of an HDF5 file stays below 4 GiB.
constexpr double MaxChunkBytes = 0xFFFFFFFF;

// What a run takes beside its fields, as measured against the peak address space of runs with
// HDF5 1.10 on x86-64: the largest that was seen, so that the library never meets a failed
// allocation, on whose paths it can crash.

constexpr double KiB = 1024, MiB = 1024 * KiB;

/// Starting the library and opening the input, of which some 0.8 MiB were seen.
constexpr double OpeningBytes = 1.5 * MiB;
/// The library's record of an open file, chiefly the index of its metadata cache.
constexpr double BytesPerFile = 0.55 * MiB;
/// What the metadata cache of a file takes for a dataset that is read or written, while the cache
/// has room. The index of a chunked dataset holds keys of 33 dimensions in memory, whatever its
/// rank.
constexpr double CacheBytesPerDataset = 33 * KiB;
/// A full cache takes this many bytes per byte of its limit, which counts them as stored in the
/// file. The time datasets are stored with the shortest keys, so for them the ratio is larger.
constexpr double CacheBytesPerLimitByte = 9.5, TimeCacheBytesPerLimitByte = 12.5;
/// What the library keeps of the blocks that a full cache frees, for reuse.
constexpr double FreedCacheBytes = 5 * MiB;
/// The library gives a cache the first limit, and raises it while reads miss, up to the last.
constexpr double FirstCacheLimit = 2 * MiB, LastCacheLimit = 32 * MiB;
/// What the input's cache may hold for each name in a group that is read, which `LimitInputCache`
/// allows.
constexpr double CacheLimitPerName = 2 * NameLength;
/// A field beside its values: its entry in the list of the item, and the allocator's header.
constexpr double BytesPerField = 160;
/// A name in a list of the members of a group: its string and its text.
constexpr double BytesPerName = 64;
/// The walk of the input takes this much, and for each name in a group that it lists, this much
/// with the library's share.
constexpr double WalkBytes = 1 * MiB, ListedBytesPerName = 320;
/// The grid has two series at most: "OpenPoints" and "VerticalZ".
constexpr double GridSeries = 2;
/// Reading a field that is stored through a filter takes up to this many times its size beside it.
/// The library reads the chunk as stored, which deflate leaves smaller than the field. Then zlib's
/// output begins as large as that and doubles until the field fits, so it ends below twice the
/// field; while it grows, the old and the new buffer live together. So a field of 9.61 MiB, stored
/// in 8.45 MiB, took 8.45 + 8.45 + 16.9 MiB beside it. A field stored as it is, contiguous or in
/// chunks without a filter, is read into its place.
constexpr double ChunkBytesPerByte = 4;
/// Values stored in another type than the field's are converted through a buffer of 1 MiB, and as
/// much again is counted for what the library keeps of the dataset that it reads.
constexpr double ConversionBytes = 2 * MiB;
/// Writing a field takes a copy of it and zlib's output, no larger, and zlib's state besides.
constexpr double WriteBytesPerByte = 2, DeflateBytes = 0.5 * MiB;
/// Up to this size, inflating a field takes less than the room counted for zlib's state in
/// writing, which is free while fields are read.
constexpr double SmallFieldBytes = DeflateBytes / (2 * ChunkBytesPerByte);
/// The type of the header message that lists the filters of a dataset, in the file format.
constexpr int FilterPipelineMessage = 11;

std::string RangeText(char axis, Bounds range) {
  return Join(axis, " from ", std::to_string(range.Lower), " to ", std::to_string(range.Upper));
}

std::string Label(const ExtractItem& item) { return Join(item.Name, " (in ", item.Group, ")"); }

IndexWindow WholeOf(const ExtractItem& item) {
  return {1, item.Dims[0], 1, item.Dims[1], 1, item.Rank == 3 ? item.Dims[2] : 1};
}

double BytesOf(const IndexWindow& window) {
  double bytes = BytesPerValue;
  for (const Bounds& range : BoxOf<3>(window)) bytes *= static_cast<double>(range.Extent());
  return bytes;
}

void SetLimits(int id, const IndexWindow& w, std::string_view stopText) {
  HDF5SetLimits(id, {w.ILB, w.IUB, w.JLB, w.JUB, w.KLB, w.KUB}, OrStop(stopText));
}

template <class T, int Rank>
View<T, Rank> ViewOf(FieldBuffer& buffer, const IndexWindow& window) {
  const auto size = static_cast<std::size_t>(BytesOf(window));
  if (size > buffer.Size) {
    buffer = {};
    buffer = {std::make_unique_for_overwrite<std::byte[]>(size), size};
  }
  return {reinterpret_cast<T*>(buffer.Bytes.get()), BoxOf<Rank>(window)};
}

template <class T, int Rank>
void ReadWindowPart(const HDF5Reader<T, Rank>& read, ExtractInstance& instance,
                    const ExtractItem& item, ItemField& field, std::string_view stopText) {
  RequireNoBlankAtEnds(item.Group, field.Name,
                       Join(read.Routine, " - ModuleHDF5 - ", read.OpenDatasetTag));
  const auto readInto = [&](View<T, Rank> whole) {
    read(instance.InputHDF5ID, item.Group, field.Name, whole, {}, OrStop(stopText));
  };
  const Box<Rank> window = BoxOf<Rank>(item.WriteWindow);
  if (window == BoxOf<Rank>(WholeOf(item)))
    return readInto(field.Values.emplace<Array<T, Rank>>(Array<T, Rank>::Over(window)));

  const View<T, Rank> whole = ViewOf<T, Rank>(instance.WholeField, WholeOf(item));
  // Where a dataset was never written, reading may leave the values of the field before.
  whole.Section(window).ForEach([](T& value) { value = 0; });
  readInto(whole);
  field.Values = Array<T, Rank>::CopyOf(whole.Section(window));
}

/// Stops the run, naming `need` as `about` what it takes.
[[noreturn]] void StopForRoom(double need, std::string_view about) {
  const auto mebibytes = [](double bytes) { return std::to_string(static_cast<long long>(bytes)); };
  Print(Join("This run needs ", about, " ", mebibytes(std::ceil(need / MiB)),
             " MiB of memory, but may have only ", mebibytes(std::floor(MemoryLimit() / MiB)),
             " MiB."));
  Stop("RequireRoom - ModuleOstrel - ERR10");
}

constexpr std::string_view FieldsProblem =
    "The chosen fields do not fit into memory beside one whole field.";

void PrintTooLarge(const ExtractItem& item, std::string_view problem) {
  std::string extents = std::to_string(item.Dims[0]);
  for (int axis = 1; axis < item.Rank; ++axis)
    extents += Join(" x ", std::to_string(item.Dims[axis]));
  Print(Label(item), " is too large to hold, with extents ", extents);
  Print(problem);
}

/// Adds the fields to `needed`, and stops the run if one of them could never be held or written.
/// False when there are none.
bool AddFields(const ExtractItem& item, std::size_t count, Room& needed) {
  if (!item.IsCopied() || count == 0) return false;
  const double whole = BytesOf(WholeOf(item)), part = BytesOf(item.WriteWindow);
  needed.Held += part * static_cast<double>(count);
  needed.Whole = std::max(needed.Whole, whole);
  needed.Part = std::max(needed.Part, part);
  if (item.Inflated) needed.Inflated = std::max(needed.Inflated, whole);
  const char* problem = whole > MemoryLimit()  ? "One field does not fit into memory."
                        : part > MaxChunkBytes ? "One field of the output would exceed 4 GiB."
                                               : nullptr;
  if (!problem) return true;
  PrintTooLarge(item, problem);
  Stop("RequireRoom - ModuleOstrel - ERR10");
}

/// The fields held, and beside them the reading of one or the writing of one. Reading takes one
/// whole field from which they are cut, a conversion, and inflating one whole chunk where it is
/// filtered.
double FieldBytes(const Room& fields) {
  const double reading = fields.Whole + ConversionBytes + ChunkBytesPerByte * fields.Inflated;
  return fields.Held + std::max(reading, WriteBytesPerByte * fields.Part) + DeflateBytes;
}

/// The limit that `LimitInputCache` gives the input's cache for `groups` groups.
double InputCacheLimit(double groups, double instants) {
  return std::min(LastCacheLimit, FirstCacheLimit + groups * instants * CacheLimitPerName);
}

/// Whether the dataset at `name` is stored through a filter, or cannot be told to be stored
/// without one.
bool IsFiltered(hid_t location, const char* name) {
  htri_t holds = -1;
  H5E_BEGIN_TRY {
    holds = hdf5::HeaderHolds(location, name, FilterPipelineMessage, GuardedLinks().Object);
  }
  H5E_END_TRY;
  // Counted as filtered when it cannot be told, unless memory was lacking.
  if (holds < 0) StopIfCallLackedMemory();
  return holds != 0;
}

/// What a cache takes after `datasets` reads or writes, under a limit that it keeps.
double CacheBytes(double datasets, double limit, double bytesPerLimitByte) {
  return std::min(datasets * CacheBytesPerDataset, limit * bytesPerLimitByte + FreedCacheBytes);
}

}  // namespace

bool IsCornerGrid(const ExtractItem& Item) {
  return std::ranges::count(CornerGrids, Item.OutputName) > 0;
}

void CheckRequestWindow(const ExtractInstance& Instance) {
  const Box<3> requested = BoxOf<3>(Instance.RequestWindow);
  for (int axis = 0; axis < 3; ++axis) {
    if (requested[axis].Extent() > 0) continue;
    Print(axis < 2 ? "XY_WINDOW_LIMITS (ILB JLB IUB JUB)" : "LAYERS_MIN_MAX",
          " is reversed: ", RangeText("ijk"[axis], requested[axis]));
    Stop("CheckRequestWindow - ModuleOstrel - ERR10");
  }
}

void FitWindow(const ExtractInstance& Instance, ExtractItem& Item) {
  if (!Item.IsCopied()) return;
  const Box<3> whole = BoxOf<3>(WholeOf(Item)), requested = BoxOf<3>(Instance.RequestWindow);
  Box<3> window = whole;
  for (int axis = 0; axis < Item.Rank; ++axis) {
    const bool isCut = axis < 2 ? Instance.XYWindowOutput : Instance.LayersOutput;
    const int extra = isCut && axis < 2 && IsCornerGrid(Item) ? 1 : 0;
    if (isCut) window[axis] = requested[axis];
    if (window[axis].Lower < 1 || window[axis].Upper > whole[axis].Upper - extra ||
        window[axis].Extent() == 0) {
      Print(Label(Item), " has only ", RangeText("ijk"[axis], whole[axis]), ".");
      if (isCut)
        Print(axis < 2 ? "XY_WINDOW_LIMITS" : "LAYERS_MIN_MAX", " asks for ",
              RangeText("ijk"[axis], window[axis]),
              extra ? ", and for one more in a grid of cell corners." : ".");
      Stop("FitWindow - ModuleOstrel - ERR10");
    }
    window[axis].Upper += extra;
  }
  const auto& [i, j, k] = window;
  Item.WriteWindow = {i.Lower, i.Upper, j.Lower, j.Upper, k.Lower, k.Upper};
}

void RequireRoom(const ExtractItem& Item, std::size_t FieldCount, Room& Needed) {
  if (!AddFields(Item, FieldCount, Needed)) return;
  const double need = MemoryInUse() + FieldBytes(Needed);
  if (need <= MemoryLimit()) return;
  PrintTooLarge(Item, FieldsProblem);
  StopForRoom(need, "at least");
}

void RequireRoomToOpen() {
  const double need = MemoryInUse() + OpeningBytes;
  if (need > MemoryLimit()) StopForRoom(need, "at least");
}

void RequireRoomForTimeAxis(const ExtractInstance& Instance) {
  const double instants = Instance.InstantsNumber;
  const double axes = 2 * sizeof(TimeInstant) * instants;  // as read, and as chosen
  // Then the walk of the input lists each series, as long as the time axis.
  const double series = static_cast<double>(Instance.ParameterItems.size()) + GridSeries;
  const double walk = WalkBytes + series * instants * ListedBytesPerName;
  // While the time axis is read, the input's cache may raise its limit up to what
  // `LimitInputCache` allows for one group. The walk finds it full.
  const double cache =
      CacheBytes(instants, InputCacheLimit(1, instants), TimeCacheBytesPerLimitByte);
  const double need = MemoryInUse() + cache + axes + walk;
  if (need > MemoryLimit()) StopForRoom(need, "at least");
}

void RequireRoom(const ExtractInstance& Instance) {
  const std::size_t count = Instance.InstantsArray.size();
  Room fields;
  for (const auto* items : {&Instance.GridTimeDependentItems, &Instance.ParameterItems})
    for (const ExtractItem& item : *items) AddFields(item, count, fields);
  // The time-independent fields are held already, but written into each output.
  fields.Part = std::max(fields.Part, Instance.TimeIndependentRoom.Part);

  const double chosen = static_cast<double>(count), all = Instance.InstantsNumber;
  const double files = static_cast<double>(Instance.OutputFiles.size());
  const double series =
      static_cast<double>(Instance.GridTimeDependentItems.size() + Instance.ParameterItems.size());
  // Interval files share the instant at which one ends and the next begins.
  const double instantsPerFile = std::ceil(chosen / files) + 1;

  // The second pass holds the input open beside the outputs, and writes the time axis while it
  // reads the fields. Then the input is closed, and the fields are written.
  const double inputLimit = InputCacheLimit(series, all);
  const double reading = CacheBytes(series * chosen, inputLimit, CacheBytesPerLimitByte) +
                         CacheBytes(instantsPerFile, FirstCacheLimit, TimeCacheBytesPerLimitByte);
  const double writing =
      CacheBytes(series * instantsPerFile, FirstCacheLimit, CacheBytesPerLimitByte);
  const double library = (files + 1) * BytesPerFile + std::max(reading, writing);
  // The members of each series, as listed and as kept for the instants, and the fields' records.
  const double lists = 2 * series * all * BytesPerName + series * chosen * BytesPerField;

  // What the first pass freed is taken again, but lists this long are mapped anew.
  const double inUse = MemoryInUse(), limit = MemoryLimit();
  const double need =
      std::max(inUse + library + FieldBytes(fields) + lists, PeakMemoryInUse() + lists);
  if (need <= limit) return;
  if (inUse + FieldBytes(fields) > limit) Print(FieldsProblem);
  StopForRoom(need, "about");
}

void FindInflating(const ExtractInstance& Instance, ExtractItem& Item, bool IsSeries) {
  Item.Inflated = !Item.IsCopied() || IsFiltered(Instance.FileID, Item.FirstPath.c_str());
  if (Item.Inflated || !IsSeries || BytesOf(WholeOf(Item)) <= SmallFieldBytes) return;
  // The first dataset stands for the series in all else, but for a large field a filter on any
  // other would take more memory than is counted. The end of a link is judged only as it is read.
  const Handle group = OpenInputGroup(Instance, Item.Group);
  const auto visit = [](hid_t location, const char* name, const hdf5::LinkInfo* link,
                        void*) -> herr_t {
    return link->type != H5L_TYPE_HARD || IsFiltered(location, name) ? 1 : 0;
  };
  Item.Inflated = !group || hdf5::VisitLinks(group, visit, nullptr) != 0;
}

StopNote ReadingInputDataset(const std::string& Path, int Instant) {
  const std::string what = Instant > 0 ? Join("Instant ", std::to_string(Instant)) : "A dataset";
  return StopNote{Join(" ", what, " cannot be read from the input: ", Path)};
}

void ReadItemField(ExtractInstance& Instance, const ExtractItem& Item, ItemField& Field,
                   int Instant) {
  const StopNote note = ReadingInputDataset(PathOf(Item.Group, Field.Name), Instant);
  const int input = Instance.InputHDF5ID;
  const bool real = Item.NumType == NumberType::Real;
  if (Item.Rank == 2) {
    SetLimits(input, WholeOf(Item), "ReadItemField - ModuleOstrel - ERR10");
    if (real)
      ReadWindowPart(HDF5ReadDataR4_2D, Instance, Item, Field,
                     "ReadItemField - ModuleOstrel - ERR20");
    else
      ReadWindowPart(HDF5ReadDataI4_2D, Instance, Item, Field,
                     "ReadItemField - ModuleOstrel - ERR30");
  } else if (Item.Rank == 3) {
    SetLimits(input, WholeOf(Item), "ReadItemField - ModuleOstrel - ERR40");
    if (real)
      ReadWindowPart(HDF5ReadDataR4_3D, Instance, Item, Field,
                     "ReadItemField - ModuleOstrel - ERR50");
    else
      ReadWindowPart(HDF5ReadDataI4_3D, Instance, Item, Field,
                     "ReadItemField - ModuleOstrel - ERR60");
  }
}

void WriteField(int HDF5ID, const ExtractItem& Item, const ItemField& Field,
                std::optional<int> OutputNumber, const WriteStops& Stops) {
  const auto writeIfHeld = [&]<class T, int Rank>(const HDF5Writer<T, Rank>& write,
                                                  std::string_view stopText) {
    const auto* values = std::get_if<Array<T, Rank>>(&Field.Values);
    if (!values) return;
    // The writer refuses them, but knows the dataset only by its name in the output.
    if (Item.Units.empty())
      PrintWhole("This dataset of the input has blank Units: ", Item.FirstPath);
    SetLimits(HDF5ID, Item.WriteWindow, Stops.Limits);
    write(HDF5ID, Item.OutputGroup, Item.OutputName, Item.Units, *values, OutputNumber,
          OrStop(stopText));
  };
  writeIfHeld(HDF5WriteDataR4_2D, Stops.Real);
  writeIfHeld(HDF5WriteDataI4_2D, Stops.Integer);
  writeIfHeld(HDF5WriteDataR4_3D, Stops.Real);
  writeIfHeld(HDF5WriteDataI4_3D, Stops.Integer);
}

}  // namespace korva::ostrel
