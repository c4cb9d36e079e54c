#include "base/EnterData/OutputTimes.h"

#include "base/EnterData/Instance.h"
#include "base/EnterData/Readers.h"
#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

constexpr std::size_t MaxValues = 240;

/// Empty when the keyword asks for no list.
std::vector<TimeInstant> OutPutTimeInternal(int id, const TimeInstant& current,
                                            const TimeInstant& end, std::string_view keyword,
                                            int searchType) {
  std::vector<float> offsets(MaxValues);
  int count = 0, status = StatusUnknown;
  GetData(offsets, id, count, {.SearchType = searchType, .Keyword = keyword, .STAT = &status});
  if (status != StatusOk && status != StatusBadValue)
    SetErrorMessage(SeverityFatal, ErrorInternal, "OutPutTimeInternal - EnterData - ERR02");
  if (count == 0 || (count == 1 && offsets[0] <= 0)) return {};

  const float interval = offsets[count - 1];
  offsets.resize(count - 1);
  if (offsets.empty()) offsets.push_back(0);

  const auto span = static_cast<float>(TimeLess(end, current + offsets.back()));
  if (span < 0)
    SetErrorMessage(SeverityFatal, ErrorInternal, "OutPutTimeInternal - EnterData - ERR03");
  if (interval <= 0 || span / interval > MaxOutputIntervals) {
    Print("The output interval of ", keyword,
          interval <= 0 ? " is not positive: " : " gives too many instants: ", interval);
    Stop("OutPutTimeInternal - EnterData - ERR08");
  }

  std::vector<TimeInstant> times;
  for (const float offset : offsets) times.push_back(current + offset);
  // One step for the part of an interval that is left over, and one to spare for rounding.
  for (int steps = static_cast<int>(span / interval) + 2; steps > 0; --steps) {
    const TimeInstant next = times.back() + interval;
    times.push_back(next >= end ? end : next);
    if (next >= end) break;
  }
  return times;
}

}  // namespace

void GetOutputTime(int EnterDataID, const TimeInstant& CurrentTime, const TimeInstant& EndTime,
                   std::string_view Keyword, int SearchType, std::vector<TimeInstant>& OutputTimes,
                   bool& OutputTimesOn, int* OutputTimesCount, int* STAT) {
  if (!enterdata::Files.ForReading(EnterDataID, STAT)) return;
  constexpr TimeInstant zero{0, 0, 0, 0, 0, 0};
  if (CurrentTime < zero || EndTime < zero || CurrentTime > EndTime)
    return SetIfGiven(STAT, StatusUnknown);

  auto times = OutPutTimeInternal(EnterDataID, CurrentTime, EndTime, Keyword, SearchType);
  SetIfGiven(OutputTimesCount, static_cast<int>(times.size()));
  OutputTimesOn = !times.empty();
  if (OutputTimesOn) OutputTimes = std::move(times);
}

}  // namespace korva
