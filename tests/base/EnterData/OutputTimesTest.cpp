/*
 * Loads one keyword line at a time, lets GetOutputTime turn it into a list of instants, and
 * compares that list as offsets in seconds. Seconds also checks that the flag, the count and the
 * status agree with the list, so the tests below compare offsets alone.
 */
#include "tests/support/KeywordFile.h"

namespace korva::test {
namespace {

class OutputTimes : public WithKeywordFile {
 protected:
  /// The list for a run of 9000 seconds, as seconds from its start.
  std::vector<double> Seconds(std::string_view content) {
    Load(content);
    std::vector<TimeInstant> times;
    // Starts at -1 so that a count left unwritten differs from the 0 of an empty list.
    int count = -1;
    GetOutputTime(id, begin, end, "OUT", FromFile, times, on, &count, &status);
    EXPECT_EQ(std::tuple(on, count, status),
              std::tuple(!times.empty(), std::ssize(times), StatusOk));
    std::vector<double> seconds;
    for (const TimeInstant& time : times) seconds.push_back(TimeLess(time, begin));
    return seconds;
  }

  // Two and a half hours across the turn of the year: 9000 s.
  const TimeInstant begin{2003, 12, 31, 23, 0, 0}, end{2004, 1, 1, 1, 30, 0};
  bool on = false;
};

TEST_F(OutputTimes, OffsetsComeFirstThenTheIntervalUpToTheEnd) {
  // The last value is the interval and those before it are offsets from the start. With 60 1800
  // 3600 the interval runs on from 1800 to 5400 and 9000. With 3600 alone the list starts at 0,
  // and the step to 10800 is cut to 9000.
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"OUT : 3600", {0, 3600, 7200, 9000}},
      {"OUT : 60 1800 3600", {60, 1800, 5400, 9000}},
      {"OUT : 9000 60", {9000, 9000}},
      {"OUT : 0", {}},
      {"", {}},
  };
  for (const auto& [content, expected] : cases) EXPECT_EQ(Seconds(content), expected) << content;
  // The rounding of each step adds up to more than a whole one.
  EXPECT_EQ(Seconds("OUT : 8000 0.01").back(), 9000);

  std::vector<TimeInstant> times;
  // The period is reversed here, and the count is optional.
  GetOutputTime(id, end, begin, "OUT", FromFile, times, on, nullptr, &status);
  EXPECT_EQ(status, StatusUnknown);
}

TEST_F(OutputTimes, ValuesThatGiveNoSoundListStopTheRun) {
  EXPECT_STOP(Seconds("OUT : hourly"), "Program stop anormaly. See Log file.",
              "OutPutTimeInternal - EnterData - ERR02");
  // One second past the end of the run.
  EXPECT_STOP(Seconds("OUT : 9001 60"), "Program stop anormaly. See Log file.",
              "OutPutTimeInternal - EnterData - ERR03");
  EXPECT_STOP(Seconds("OUT : 0 0"), "OutPutTimeInternal - EnterData - ERR08", "not positive");
  EXPECT_STOP(Seconds("OUT : 1e-5"), "OutPutTimeInternal - EnterData - ERR08", "too many");
  // Just 1 s is left after the offset, so it is the step that is refused here, not the length of
  // the run.
  EXPECT_STOP(Seconds("OUT : 8999 1e-6"), "OutPutTimeInternal - EnterData - ERR08", "too short");
}

}  // namespace
}  // namespace korva::test
