/*
 * Turns a keyword's list of seconds into the instants at which results are due. GetOutputTime
 * checks the file and the two times, then lets OutPutTimeInternal read and expand the list; an
 * empty vector coming back means that no list is wanted. Bad times are answered with a status, a
 * bad list stops the run.
 */
#include "base/EnterData/OutputTimes.h"

#include "base/EnterData/Instance.h"
#include "base/EnterData/Readers.h"
#include "platform/Screen.h"
#include "platform/Stop.h"

namespace korva {
namespace {

constexpr std::size_t MaxValues = 240;

[[noreturn]] void RefuseInterval(std::string_view keyword, std::string_view reason,
                                 float interval) {
  Print("The output interval of ", keyword, reason, interval);
  Stop("OutPutTimeInternal - EnterData - ERR08");
}

/// Empty when the keyword asks for no list.
std::vector<TimeInstant> OutPutTimeInternal(int id, const TimeInstant& current,
                                            const TimeInstant& end, std::string_view keyword,
                                            int searchType) {
  std::vector<float> offsets(MaxValues);
  int count = 0, status = StatusUnknown;
  GetData(offsets, id, count, {.SearchType = searchType, .Keyword = keyword, .STAT = &status});
  // A list shorter than 240 numbers gives StatusBadValue, so that status is normal here. An
  // unreadable value gives StatusUnknown and is fatal.
  if (status != StatusOk && status != StatusBadValue)
    SetErrorMessage(SeverityFatal, ErrorInternal, "OutPutTimeInternal - EnterData - ERR02");
  if (count == 0 || (count == 1 && offsets[0] <= 0)) return {};

  const float interval = offsets[count - 1];
  // The numbers 0 600 3600, with the end 7200 s away, leave the offsets 0 and 600 and the interval
  // 3600. The instants are then 0, 600, 4200 and 7200, the last one cut back from 7800.
  offsets.resize(count - 1);
  if (offsets.empty()) offsets.push_back(0);

  const auto span = static_cast<float>(TimeLess(end, current + offsets.back()));
  if (span < 0)
    SetErrorMessage(SeverityFatal, ErrorInternal, "OutPutTimeInternal - EnterData - ERR03");
  // Has to come before the division by the interval.
  if (interval <= 0) RefuseInterval(keyword, " is not positive: ", interval);
  if (span / interval > MaxOutputIntervals)
    RefuseInterval(keyword, " gives too many instants: ", interval);

  std::vector<TimeInstant> times;
  for (const float offset : offsets) times.push_back(current + offset);
  // Every step is rounded, so their number cannot be told from the span.
  do {
    const TimeInstant next = times.back() + interval;
    // An interval lost in rounding would keep the loop from ever reaching the end.
    if (next < end && next <= times.back())
      RefuseInterval(keyword, " is too short to advance the time: ", interval);
    times.push_back(next >= end ? end : next);
  } while (times.back() != end);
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
  // The size must be read before the vector is moved from.
  SetIfGiven(OutputTimesCount, static_cast<int>(times.size()));
  OutputTimesOn = !times.empty();
  if (OutputTimesOn) OutputTimes = std::move(times);
}

}  // namespace korva
