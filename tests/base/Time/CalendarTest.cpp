#include <chrono>
#include <cmath>

#include "base/ModuleTime.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

namespace chrono = std::chrono;

TimeInstant InstantAt(chrono::sys_seconds time) {
  const auto midnight = chrono::floor<chrono::days>(time);
  const chrono::year_month_day date{midnight};
  const chrono::hh_mm_ss clock{time - midnight};
  TimeInstant instant;
  SetDateInteger(instant, int{date.year()}, unsigned{date.month()}, unsigned{date.day()},
                 clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  return instant;
}

TEST(Calendar, DayNumbersAgreeWithTheStandardLibraryFromYearZero) {
  const chrono::sys_days dayOne = chrono::year{0} / 1 / 1;
  for (int day = 1; day <= 900000; ++day) {
    const TimeInstant expected = InstantAt(dayOne + chrono::days{day - 1} + chrono::hours{7});
    TimeInstant date{0, 0, 0, 7, 0, 0};
    Date_GregDay(day, date);
    ASSERT_EQ(date, expected) << day;
    int number = 0;
    GregorianDay(expected, number);
    ASSERT_EQ(number, day);
  }
  int dayOfYear = 0;
  JulianDay({2004, 12, 31, 5, 0, 0}, dayOfYear);
  EXPECT_EQ(dayOfYear, 366);
}

TEST(Calendar, StepsOfAnySizeAndSignGiveRealDates) {
  constexpr int day = 86400;
  const chrono::sys_days dates[] = {chrono::year{2005} / 3 / 1, chrono::year{2004} / 2 / 28,
                                    chrono::year{2005} / 1 / 1, chrono::year{1999} / 12 / 31};
  for (const auto date : dates)
    for (const int second : {0, 60, day - 1})
      for (const int size : {1, 60, day - 1, day, 29 * day, 40 * day, 62 * day + 7, 1'000'000'000})
        for (const int step : {size, -size}) {
          const auto from = date + chrono::seconds{second};
          const TimeInstant to = InstantAt(from + chrono::seconds{step});
          EXPECT_EQ(InstantAt(from) + step, to) << DateText(InstantAt(from)) << " + " << step;
          EXPECT_EQ(TimeLess(to, InstantAt(from)), step);
        }
}

TEST(Calendar, StepsAreSinglePrecision) {
  const TimeInstant from{2004, 1, 1, 0, 0, 0};
  EXPECT_EQ(from + 16777217, from + 16777216.0);
  EXPECT_EQ(from + 86399.5f, (TimeInstant{2004, 1, 1, 23, 59, 59.5f}));
  EXPECT_EQ(from + -1e-7f, from);
}

TEST(Calendar, NormalisationCrossesOneMonthAtMost) {
  const std::pair<TimeInstant, TimeInstant> cases[] = {
      {{2004, 12, 31, 23, 59, 60}, {2005, 1, 1, 0, 0, 0}},
      {{1900, 2, 29, 0, 0, 0}, {1900, 3, 1, 0, 0, 0}},
      {{2004, 3, 1, -24, 0, 0}, {2004, 2, 29, 0, 0, 0}},
      {{2005, 1, 70, 0, 0, 0}, {2005, 2, 39, 0, 0, 0}},
  };
  for (auto [time, expected] : cases) {
    Calendario(time);
    EXPECT_EQ(time, expected) << DateText(time);
  }
}

TEST(Calendar, ValuesAreComparedAndHandedBackAsStored) {
  const TimeInstant a{2004, 1, 1, 0, 0, 90}, b{2004, 1, 1, 0, 1, 0};
  EXPECT_TRUE(TimeEarlierThan(a, b) && TimeEarlierEqualThan(a, b) && TimeNotEqualLogical(a, b));
  EXPECT_FALSE(TimeLaterThan(a, b) || TimeLaterEqualThan(a, b) || TimeEqualLogical(a, b));
  EXPECT_TRUE(TimeLaterEqualThan(a, a) && TimeEarlierEqualThan(a, a));

  TimeInstant time;
  float month = 0, second = 0;
  SetDateReal(time, 2004, 13, 1, 0, 0, 90);
  ExtractDate(time, {.Month = &month, .Second = &second});
  EXPECT_EQ(std::pair(month, second), std::pair(13.0f, 90.0f));
  Null_Time(time);
  EXPECT_EQ(time.Minute, -9999999.0f);

  EXPECT_EQ(TimeHours({2004, 1, 1, 6, 22, 30}), 6.375f);
  EXPECT_EQ(TimeHours({2004, 1, 1, 24, 0, 0}), 24);
  EXPECT_EQ(TimeHours({2004, 1, 1, 25, 0, 0}), 0);
}

TEST(Calendar, ImpossibleDatesStopTheRun) {
  const std::string attention = "\n\n         A T T E N T I O N !!!\n\n         Date Input Error. ";
  const struct {
    TimeInstant time;
    std::string text, screen;
  } cases[] = {
      {{1900, 2, 29, 0, 0, 0}, "GregorianDay; ModuleComputeTime. ERR01.", ""},
      {{2004, 13, 1, 0, 0, 0},
       "Subroutine Calendario; Module Time. ERR01.",
       " \n Date out of bounds. Month =           13 .\n"},
      {{-50, 1, 1, 0, 0, 0}, "", attention + "Year =     -50\n\n\n\n"},
      {{-150, 1, 1, 0, 0, 0},
       "",
       attention +
           "Century =      -1\n         The Year must be defined with 4 digits ...\n\n\n\n"},
      {{1e7, 1, 1, 0, 0, 0},
       "Calendar - ModuleTime - ERR01",
       "too large.\n Date: 1.0000000E+07 1.000000 1.000000 "},
      {{}, "Calendar - ModuleTime - ERR01", "not set"},
  };
  for (const auto& c : cases) EXPECT_STOP(c.time + 86400, c.text, c.screen);

  TimeInstant time{2004, 1, 1, 0, 0, 0};
  const std::pair<float, const char*> steps[] = {
      {1e30f, "Step: 1.0000000E+30\n"}, {-1e30f, "Step: -1.0000000E+30\n"}, {NAN, "Step: NaN\n"}};
  for (const auto& step : steps)
    EXPECT_STOP(time + step.first, "Calendar - ModuleTime - ERR01", step.second);
  EXPECT_STOP(Date_GregDay(0, time), "",
              "\n\n          GregDay =       0Invalid DAY Input. Date_GregDay STOP.\n");
}

}  // namespace
}  // namespace korva::test
