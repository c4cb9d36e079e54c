// The instants at which a model writes its results.
#pragma once

#include <string_view>
#include <vector>

#include "base/ModuleTime.h"

namespace korva {

/// Single precision cannot count more intervals than this.
inline constexpr int MaxOutputIntervals = 1 << 24;

/// Builds the instants from `CurrentTime` to `EndTime` out of the keyword's value: up to 240
/// numbers of seconds, all but the last of them offsets from `CurrentTime`, the last the interval
/// from then on. A single number is an interval from `CurrentTime`. The list ends with `EndTime`,
/// twice if the last offset falls on it.
///
/// A missing keyword, or a single number of 0 or less, gives no list: `OutputTimesOn` is false, the
/// count 0, and `OutputTimes` stays as it is. Times that are not set or not in order give
/// `StatusUnknown`. The run stops for an unreadable value, a last offset beyond `EndTime`, and an
/// interval that is not positive, is lost in the rounding of the seconds, or fits more than
/// `MaxOutputIntervals` times.
void GetOutputTime(int EnterDataID, const TimeInstant& CurrentTime, const TimeInstant& EndTime,
                   std::string_view Keyword, int SearchType, std::vector<TimeInstant>& OutputTimes,
                   bool& OutputTimesOn, int* OutputTimesCount = nullptr, int* STAT = nullptr);

}  // namespace korva
