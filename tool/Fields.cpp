// The window of an item, and the way of its fields from the input through memory to the output.

#include <algorithm>

#include "platform/Machine.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "tool/Extraction.h"

namespace korva::ostrel {
namespace {

constexpr double BytesPerValue = 4;
/// A dataset is written as one chunk, and a chunk of an HDF5 file stays below 4 GiB.
constexpr double MaxChunkBytes = 0xFFFFFFFF;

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

}  // namespace

bool IsCornerGrid(const ExtractItem& Item) {
  constexpr std::string_view names[] = {"Latitude", "Longitude", "ConnectionX", "ConnectionY"};
  return std::ranges::count(names, Item.OutputName) > 0;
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
  if (!Item.IsCopied() || FieldCount == 0) return;
  const double whole = BytesOf(WholeOf(Item)), part = BytesOf(Item.WriteWindow);
  Needed.Held += part * static_cast<double>(FieldCount);
  Needed.Whole = std::max(Needed.Whole, whole);
  const char* problem = whole > MemoryLimit()  ? "One field does not fit into memory."
                        : part > MaxChunkBytes ? "One field of the output would exceed 4 GB."
                        : Needed.Held + Needed.Whole > MemoryLimit()
                            ? "The chosen fields do not fit into memory beside one whole field."
                            : nullptr;
  if (!problem) return;

  std::string extents = std::to_string(Item.Dims[0]);
  for (int axis = 1; axis < Item.Rank; ++axis)
    extents += Join(" x ", std::to_string(Item.Dims[axis]));
  Print(Label(Item), " is too large to hold, with extents ", extents);
  Print(problem);
  Stop("RequireRoom - ModuleOstrel - ERR10");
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
