// The "Minimum", "Maximum" and "Units" attributes of datasets and groups.
#pragma once

#include <hdf5.h>

#include <optional>
#include <string_view>

namespace korva {

/// Gives an open dataset or group its range, as two single-precision scalars, and "Units", as a
/// space-padded string. The default range, 9.9E15 to -9.9E15, is one that data will replace. Blank
/// units, or an attribute that exists already, stop the run.
void CreateMinMaxAttribute(hid_t ObjectID, std::optional<std::string_view> Units = {},
                           std::optional<float> Minimum = {}, std::optional<float> Maximum = {});

/// Widens the stored range where the new one goes beyond it; a NaN on either side changes nothing.
/// An object without a range, or with a bound that is not one number, stops the run.
void UpdateMinMaxAttribute(hid_t ObjectID, float Minimum, float Maximum);

}  // namespace korva
