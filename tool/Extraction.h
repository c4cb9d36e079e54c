// What one extraction knows, and the stages that work on it. Private to the tool.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/ModuleGlobalData.h"
#include "base/ModuleHDF5.h"
#include "base/ModuleTime.h"
#include "platform/Array.h"
#include "platform/Stop.h"

namespace korva::ostrel {

/// The window part of one dataset, under the indices that it has in the input.
struct ItemField {
  std::string Name;
  std::variant<std::monostate, Array<float, 2>, Array<int, 2>, Array<float, 3>, Array<int, 3>>
      Values;
};

enum class NumberType { Real, Integer };

/// A grid dataset, or a group that holds one dataset per instant.
struct ExtractItem {
  std::string Group, Name;              ///< In the input.
  std::string OutputGroup, OutputName;  ///< The same, unless names are converted.
  std::string FirstPath;  ///< Of the dataset in the input that gives rank, units and extents.
  int Rank = 0;
  std::string Units;
  std::array<int, 7> Dims{};
  NumberType NumType = NumberType::Real;
  /// Whether the library may have to undo a filter to read a field, which takes memory. So it is
  /// counted until `FindInflating` knows better.
  bool Inflated = true;
  IndexWindow WriteWindow;
  /// The names in the group of a time-dependent item, in the order of the instants.
  std::vector<std::string> Members;
  std::vector<ItemField> Fields;

  /// Datasets of any other rank are not copied.
  bool IsCopied() const { return Rank == 2 || Rank == 3; }
};

/// One file of the output. Without intervals there is just one, for the whole time window.
struct IntervalFile {
  std::string Name;
  int HDF5ID = 0;
};

/// Room for one whole field, from which the window is cut. It serves one field after another, since
/// fresh memory for each would cost a page fault for every page.
struct FieldBuffer {
  std::unique_ptr<std::byte[]> Bytes;
  std::size_t Size = 0;
};

/// The bytes of the windowed fields that are held at one time, of the largest whole field, of the
/// largest one that may be inflated, and of the largest windowed field.
struct Room {
  double Held = 0, Whole = 0, Inflated = 0, Part = 0;
};

struct ExtractInstance {
  // The request.
  std::string DataFile, FileName, OutputFileName;
  bool XYWindowOutput = false, LayersOutput = false, Interval = false, ConvertV3ToV4 = false;
  IndexWindow RequestWindow{0, 0, 0, 0, 0, 0};
  int DTInterval = 0;
  TimeInstant StartTime, EndTime;

  // The plan. Instants are counted from 1 along the input's time axis.
  int InstantsNumber = 0, StartInstant = 0, EndInstant = 0;
  std::vector<TimeInstant> InstantsArray;  ///< The chosen ones.
  std::vector<IntervalFile> OutputFiles;

  int InputHDF5ID = 0;
  hid_t FileID = H5I_INVALID_HID;  ///< Of the input, while it is open.
  FieldBuffer WholeField;
  Room TimeIndependentRoom;
  std::vector<ExtractItem> TimeIndependentItems, GridTimeDependentItems, ParameterItems;

  /// In the order in which they are read and written.
  std::vector<ExtractItem*> TimeDependentItems() {
    std::vector<ExtractItem*> items;
    for (ExtractItem& item : GridTimeDependentItems) items.push_back(&item);
    for (ExtractItem& item : ParameterItems) items.push_back(&item);
    return items;
  }
};

/// Appends an item that is written under the names it is read under.
inline ExtractItem& AddItem(std::vector<ExtractItem>& Items, std::string_view Group,
                            std::string_view Name) {
  ExtractItem& item = Items.emplace_back();
  item.Group = item.OutputGroup = Group;
  item.Name = item.OutputName = Name;
  return item;
}

inline ItemField& AddField(ExtractItem& Item, std::string_view Name) {
  return Item.Fields.emplace_back(ItemField{std::string(Name), {}});
}

inline void KillIndividualField(ItemField& Field) { Field.Values.emplace<std::monostate>(); }

inline void KillItemFields(ExtractItem& Item) {
  for (ItemField& field : Item.Fields) KillIndividualField(field);
}

/// Passed as the `STAT` of a call, stops the run when the call reports anything but `StatusOk`.
/// That happens as this temporary ends, at the end of the statement.
class OrStop {
 public:
  explicit OrStop(std::string_view stopText) : stopText_(stopText) {}
  ~OrStop() {
    if (status_ != StatusOk) Stop(stopText_);
  }
  operator int*() && { return &status_; }

 private:
  std::string_view stopText_;
  int status_ = StatusUnknown;
};

/// Opens a group of the input; false when there is none. A series is read with its group kept open:
/// behind an external link, the library would otherwise open the other file anew for every member.
inline Handle OpenInputGroup(const ExtractInstance& Instance, const std::string& Path) {
  return Handle{H5Gopen2(Instance.FileID, Path.c_str(), GuardedLinks().Group)};
}

// Request.cpp

void ReadKeywords(ExtractInstance& Instance);

// Plan.cpp

/// Chooses the instants, names the output files and finds the items.
void OpenAndDateHDF5File(ExtractInstance& Instance);

// Walk.cpp

/// The path of a member, by its exact name.
std::string PathOf(std::string_view Group, std::string_view Member);

/// Every name that this program hands to the library loses its blanks at both ends, so a member
/// whose name begins or ends with one cannot be read. Stops the run for one, naming it.
void RequireNoBlankAtEnds(std::string_view Group, std::string_view Member,
                          std::string_view StopText);

/// The kind of object that the soft or external link `Path` of the input leads to. Stops the run,
/// naming the link, when there is nothing at its end that can be opened.
int FollowLink(const ExtractInstance& Instance, const std::string& Path, std::string_view StopText);

/// Opens a dataset of the input, following links. Stops the run, naming it, when that fails.
Handle OpenInputDataset(const ExtractInstance& Instance, const std::string& Path,
                        std::string_view StopText);

void InquireParameters(ExtractInstance& Instance);

/// Finds the grid items at and below `GroupName`, and reads the time-independent ones.
void InquireSubGroup(ExtractInstance& Instance, const std::string& GroupName);

// Fields.cpp

/// The grids that give the corners of the cells, and so have a further row and column.
inline constexpr std::string_view CornerGrids[] = {"Latitude", "Longitude", "ConnectionX",
                                                   "ConnectionY"};

/// Whether the item is one of `CornerGrids`.
bool IsCornerGrid(const ExtractItem& Item);

/// Stops the run when the window or the layer range is reversed.
void CheckRequestWindow(const ExtractInstance& Instance);

/// Sets the item's `WriteWindow`. Stops the run when it does not lie inside the item.
void FitWindow(const ExtractInstance& Instance, ExtractItem& Item);

/// Sets the item's `Inflated`, once it is described: whether its dataset is stored through a
/// filter, and for a series, whether the first one is, or for a field of more than 64 KiB, any
/// dataset of its group. A link in such a group counts as filtered.
void FindInflating(const ExtractInstance& Instance, ExtractItem& Item, bool IsSeries);

/// Stops the run unless `FieldCount` fields of the item can be read, held and written, beside the
/// fields that `Needed` counts already and what the run holds. Adds these to it.
void RequireRoom(const ExtractItem& Item, std::size_t FieldCount, Room& Needed);

// These stop the run unless what it takes next fits into the memory that it may have, beside what
// it holds already, so that the library is never denied memory: it can crash then. The stop names
// the memory that the run needs, as far as that is known.

/// Before the library is started and the input opened.
void RequireRoomToOpen();

/// Before the time axis of the input is read, once its instants are counted.
void RequireRoomForTimeAxis(const ExtractInstance& Instance);

/// Before the first output is made, for all that follows: the fields of the chosen instants, the
/// library's structures for every file and dataset, and the lists of names.
void RequireRoom(const ExtractInstance& Instance);

/// Names a dataset of the input, and the instant it belongs to unless that is 0, on the screen
/// should the run stop while the note lives.
StopNote ReadingInputDataset(const std::string& Path, int Instant = 0);

/// Reads the dataset that the field names, of the instant unless that is 0, and keeps its window
/// part.
void ReadItemField(ExtractInstance& Instance, const ExtractItem& Item, ItemField& Field,
                   int Instant = 0);

/// The stop texts of setting the window and of writing reals or integers.
struct WriteStops {
  std::string_view Limits, Real, Integer;
};

void WriteField(int HDF5ID, const ExtractItem& Item, const ItemField& Field,
                std::optional<int> OutputNumber, const WriteStops& Stops);

// Output.cpp

/// Creates the output files and writes the time-independent items into each.
void PrepareOutput(ExtractInstance& Instance);

// TimePass.cpp

/// Each dataset of a series is read once, so the library's cache of the input keeps missing, and
/// answers by growing to some 300 MB. All that is worth keeping there are the names in the groups
/// that are being read: this lets it hold those of `Groups` groups as long as the time axis. The
/// input must have been opened anew, with the library's own limits, which it returns.
H5AC_cache_config_t LimitInputCache(const ExtractInstance& Instance, std::size_t Groups);

/// Finds the member of every chosen instant in the item's group, and follows the links among all
/// its members, so that the files they lead to are known before the first output. A chosen instant
/// without a member stops the run, and so does a link that leads nowhere, or to a file that is
/// refused, where it stands for a chosen instant, after the lines that name it. At any other
/// instant it does no harm.
void InquireSeries(const ExtractInstance& Instance, const ExtractItem& Item);

/// Writes the time axis and reads the fields of all chosen instants.
void OpenAndReadHDF5File(ExtractInstance& Instance);

void WriteItemFields(const ExtractInstance& Instance, const ExtractItem& Item);

}  // namespace korva::ostrel
