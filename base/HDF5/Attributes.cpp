/*
 * Creates and widens the range that a dataset or group carries as attributes, and writes its
 * units. Creation stores either the given bounds or an inverted default range, which the first
 * ordinary value then replaces on both sides. Updating reads each stored bound back and overwrites
 * it only if the new one lies beyond it. Each HDF5 step has its own stop text, which tells where a
 * run ended.
 */
#include "base/HDF5/Attributes.h"

#include <algorithm>
#include <functional>
#include <string>

#include "base/HDF5/Handle.h"
#include "base/ModuleGlobalData.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

// The first call only measures the name, the second fetches it. The length excludes the closing
// null, hence the + 1: "/Grid" measures 5 and needs 6, the last falling on the string's own
// terminator. A failure or an object without a name gives an empty path.
std::string PathOf(hid_t object) {
  std::string path(std::max<ssize_t>(H5Iget_name(object, nullptr, 0), 0), ' ');
  H5Iget_name(object, path.data(), path.size() + 1);
  return path;
}

Handle CreateAttribute(hid_t object, const char* name, hid_t type, hid_t space,
                       std::string_view stopText) {
  return Handle{Checked(H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT), stopText)};
}

void WriteReal(hid_t attribute, float value, std::string_view stopText) {
  Checked(H5Awrite(attribute, H5T_NATIVE_FLOAT, &value), stopText);
}

void CreateUnits(hid_t object, std::string_view units) {
  Handle space{Checked(H5Screate(H5S_SCALAR), "CreateMinMaxAttribute - ModuleHDF5 - ERR11")};
  // A copy, since the library's predefined types cannot be changed. This one is padded with spaces
  // and has no closing null, so "m/s" takes exactly 3 bytes.
  Handle type{Checked(H5Tcopy(H5T_FORTRAN_S1), "CreateMinMaxAttribute - ModuleHDF5 - ERR12")};
  // Only names the object; the stop comes from the next line, as the library rejects a size of
  // zero.
  if (units.empty()) PrintWhole("Blank units cannot be written to ", PathOf(object));
  Checked(H5Tset_size(type, units.size()), "CreateMinMaxAttribute - ModuleHDF5 - ERR13");
  Handle attribute =
      CreateAttribute(object, "Units", type, space, "CreateMinMaxAttribute - ModuleHDF5 - ERR14");
  Checked(H5Awrite(attribute, type, units.data()), "CreateMinMaxAttribute - ModuleHDF5 - ERR15");
  type.Close("CreateMinMaxAttribute - ModuleHDF5 - ERR16");
  attribute.Close("CreateMinMaxAttribute - ModuleHDF5 - ERR17");
  space.Close("CreateMinMaxAttribute - ModuleHDF5 - ERR18");
}

struct UpdateStops {
  std::string_view Open, Read, Write, Close;
};

// `beyond` is less for the minimum and greater for the maximum. With a stored minimum of 2, a
// value of 1.5 is written and 3 is not. Both comparisons are false for a NaN, and an equal value
// is not rewritten.
template <class Beyond>
void Widen(hid_t object, const char* name, float value, Beyond beyond, const UpdateStops& stops) {
  Handle attribute{Checked(H5Aopen(object, name, H5P_DEFAULT), stops.Open)};
  const Handle space{Checked(H5Aget_space(attribute), stops.Read)};
  // The read below fills as many numbers as the attribute holds, and there is room for one.
  if (Checked(H5Sget_simple_extent_npoints(space), stops.Read) != 1) {
    PrintWhole("The attribute ", name, " is not one number in ", PathOf(object));
    Stop(stops.Read);
  }
  float stored = 0;
  Checked(H5Aread(attribute, H5T_NATIVE_FLOAT, &stored), stops.Read);
  if (beyond(value, stored)) WriteReal(attribute, value, stops.Write);
  attribute.Close(stops.Close);
}

}  // namespace

void CreateMinMaxAttribute(hid_t ObjectID, std::optional<std::string_view> Units,
                           std::optional<float> Minimum, std::optional<float> Maximum) {
  Handle space{Checked(H5Screate(H5S_SCALAR), "CreateMinMaxAttribute - ModuleHDF5 - ERR01")};
  Handle minimum = CreateAttribute(ObjectID, "Minimum", H5T_NATIVE_FLOAT, space,
                                   "CreateMinMaxAttribute - ModuleHDF5 - ERR02");
  Handle maximum = CreateAttribute(ObjectID, "Maximum", H5T_NATIVE_FLOAT, space,
                                   "CreateMinMaxAttribute - ModuleHDF5 - ERR03");
  // The null value is negative, so its negation is the large positive default. After a first
  // update with 5 to 5, both 9.9E15 and -9.9E15 have given way to 5. Each bound takes its default
  // separately.
  WriteReal(minimum, Minimum.value_or(-NullReal),
            Minimum ? "CreateMinMaxAttribute - ModuleHDF5 - ERR04"
                    : "CreateMinMaxAttribute - ModuleHDF5 - ERR05");
  WriteReal(maximum, Maximum.value_or(NullReal),
            Maximum ? "CreateMinMaxAttribute - ModuleHDF5 - ERR06"
                    : "CreateMinMaxAttribute - ModuleHDF5 - ERR07");
  minimum.Close("CreateMinMaxAttribute - ModuleHDF5 - ERR08");
  maximum.Close("CreateMinMaxAttribute - ModuleHDF5 - ERR09");
  space.Close("CreateMinMaxAttribute - ModuleHDF5 - ERR10");
  // Trailing blanks are cut first, so "m  " is stored as one character. Without `Units` no such
  // attribute is made.
  if (Units) CreateUnits(ObjectID, TrimRight(*Units));
}

// The bounds are handled one after the other: a stored range of 2 to 8 updated with 5 to 10 keeps
// 2 and becomes 2 to 10. If the maximum stops the run, the minimum may already have been
// rewritten.
void UpdateMinMaxAttribute(hid_t ObjectID, float Minimum, float Maximum) {
  Widen(
      ObjectID, "Minimum", Minimum, std::less{},
      {"UpdateMinMaxAttribute - ModuleHDF5 - ERR01", "UpdateMinMaxAttribute - ModuleHDF5 - ERR02",
       "UpdateMinMaxAttribute - ModuleHDF5 - ERR03", "UpdateMinMaxAttribute - ModuleHDF5 - ERR04"});
  Widen(
      ObjectID, "Maximum", Maximum, std::greater{},
      {"UpdateMinMaxAttribute - ModuleHDF5 - ERR05", "UpdateMinMaxAttribute - ModuleHDF5 - ERR06",
       "UpdateMinMaxAttribute - ModuleHDF5 - ERR07", "UpdateMinMaxAttribute - ModuleHDF5 - ERR08"});
}

}  // namespace korva
