/*
 * Steps dates by seconds, measures the time between them, and converts them to and from day
 * numbers. Steps shorter than a day, negative ones included, first go through `Normalise`, which
 * carries seconds up to years but moves at most one month. Longer ones go through the day number,
 * where 1 is 1 January of year 0. `GregorianDay` accepts only dates that are already normalised,
 * and `Truncated` stops the run before a value leaves the integer range.
 */
#include "base/Time/Calendar.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

constexpr int SecondsPerDay = 86400;
constexpr int DaysPer400Years = 146097;

/// Days of a common year before each month, and before the next year.
constexpr int CommonDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// 2000 is a leap year through the last test; 1900 fails both.
bool IsLeap(double year) {
  return (std::fmod(year, 4) == 0 && std::fmod(year, 100) != 0) || std::fmod(year, 400) == 0;
}

// Takes months 1 to 13: 13 stands for the start of the next year, which lets `MonthLength` work
// for December.
int DaysBeforeMonth(int month, bool leap) {
  return CommonDaysBefore[month - 1] + (leap && month > 2 ? 1 : 0);
}

int MonthLength(int month, bool leap) {
  return DaysBeforeMonth(month + 1, leap) - DaysBeforeMonth(month, leap);
}

// Counts from year 0, itself a leap year; the added 3, 99 and 399 count a leap year only once it
// is over. For 2000 this gives 730000 + 500 - 20 + 5 = 730485.
long long DaysBeforeYear(long long year) {
  return 365 * year + (year + 3) / 4 - (year + 99) / 100 + (year + 399) / 400;
}

/// What the caller gave, for the message when the reckoning leaves the integer range.
struct Operands {
  TimeInstant Time;
  std::optional<float> Step{};
};

// Cuts toward zero. A NaN fails the comparison as well, so it reaches the message instead of an
// undefined cast.
int Truncated(double value, const Operands& given) {
  if (std::abs(value) < std::numeric_limits<int>::max()) return static_cast<int>(value);
  std::string date;
  for (const float component : ComponentsOf(given.Time))
    date += Join(" ", Trim(FreeField(component)));
  Print("A date or a time step is not set, or is too large.");
  PrintLine(Join(" Date:", date));
  if (given.Step) Print("Step: ", Trim(FreeField(*given.Step)));
  Stop("Calendar - ModuleTime - ERR01");
}

/// Brings `part` into [0, period), carrying into the next larger unit.
void Carry(float& part, float period, float& larger, const Operands& given) {
  if (part >= 0 && part < period) return;
  // Truncation goes toward zero, so a negative part borrows one unit more: -30 seconds carry 0 - 1
  // = -1 and leave 30.
  const auto carried = static_cast<float>(Truncated(part / period, given) - (part < 0 ? 1 : 0));
  part -= period * carried;
  larger += carried;
  // An exact negative multiple has borrowed one too many: -60 seconds carry -2 and leave 60, which
  // becomes 0 with -1 carried. A tiny negative part that rounds up to the period is settled
  // likewise.
  if (carried < 0 && part == period) {
    part = 0;
    larger += 1;
  }
}

// The units run from small to large because each carry feeds the next. The month must already lie
// within 1 to 12, and the day is moved by one month at most, so a day far outside its month stays
// out of range.
void Normalise(TimeInstant& time, const Operands& given) {
  const bool leap = IsLeap(time.Year);
  Carry(time.Second, 60, time.Minute, given);
  Carry(time.Minute, 60, time.Hour, given);
  Carry(time.Hour, 24, time.Day, given);

  const int month = Truncated(time.Month, given);
  if (month < 1 || month > 12) {
    Print();
    Print("Date out of bounds. Month = ", month, ".");
    Stop("Subroutine Calendario; Module Time. ERR01.");
  }
  if (Truncated(time.Day, given) > MonthLength(month, leap)) {
    time.Day -= static_cast<float>(MonthLength(month, leap));
    time.Month += 1;
  } else if (time.Day < 1) {
    // Borrows the length of the month before: one second before 1 March 2024 gives day 0, then 0 +
    // 29, the 29th of February. For January it is December, whose length no leap year changes.
    time.Day += static_cast<float>(MonthLength(month == 1 ? 12 : month - 1, leap));
    time.Month -= 1;
  }
  if (time.Month > 12) {
    time.Month -= 12;
    time.Year += 1;
  }
  if (time.Month < 1) {
    time.Month += 12;
    time.Year -= 1;
  }
}

TimeInstant ThroughSeconds(TimeInstant time, float step, const Operands& given) {
  time.Second += step;
  Normalise(time, given);
  return time;
}

/// Moves the whole days of the step through the day number and the rest through the seconds.
TimeInstant ThroughDayNumber(TimeInstant time, float step, const Operands& given) {
  // Rounding down leaves a rest that is not negative: -100000 seconds become -2 days and 72800
  // seconds forward. The time of day is kept, since `Date_GregDay` sets only year, month and day.
  const double days = std::floor(static_cast<double>(step) / SecondsPerDay);
  int day = 0;
  GregorianDay(time, day);
  Date_GregDay(Truncated(day + days, given), time);
  return ThroughSeconds(time, static_cast<float>(step - days * SecondsPerDay), given);
}

void PrintAtColumn10(std::string_view text) { PrintLine(Join(std::string(9, ' '), text)); }

[[noreturn]] void RefuseYear(std::string_view label, int value, std::string_view advice = {}) {
  PrintLine("\n");
  PrintAtColumn10("A T T E N T I O N !!!");
  PrintLine();
  PrintAtColumn10(Join(label, IntegerField(value, 7)));
  if (!advice.empty()) PrintAtColumn10(advice);
  PrintLine("\n\n");
  Stop();
}

}  // namespace

TimeInstant TimePlusDTReal(const TimeInstant& Time, float DT) {
  const Operands given{Time, DT};
  // Written as a negation so that a NaN step also goes this way, where `Truncated` stops the run.
  if (!(DT < SecondsPerDay)) return ThroughDayNumber(Time, DT, given);
  const TimeInstant sum = ThroughSeconds(Time, DT, given);
  // Going back 45 days from 10 March 2023 gives day -35, and adding February's 28 leaves -7. That
  // sum is dropped and the step is redone from the normalised date, as `GregorianDay` demands.
  if (DT >= 0 || sum.Day >= 1) return sum;
  // The step goes further back than the one month that the normalisation can borrow.
  return ThroughDayNumber(ThroughSeconds(Time, 0, given), DT, given);
}

TimeInstant TimePlusDTReal4(const TimeInstant& Time, float DT) { return TimePlusDTReal(Time, DT); }

TimeInstant TimePlusDTReal8(const TimeInstant& Time, double DT) {
  return TimePlusDTReal(Time, static_cast<float>(DT));
}

TimeInstant TimePlusDTInteger(const TimeInstant& Time, int DT) {
  return TimePlusDTReal(Time, static_cast<float>(DT));
}

// Returns A minus B in seconds, positive when A is the later: 00:00:10 against 23:59:50 of the day
// before gives 20. Both dates must be normalised, or `GregorianDay` stops the run.
double TimeLess(const TimeInstant& A, const TimeInstant& B) {
  int dayA = 0, dayB = 0;
  GregorianDay(A, dayA);
  GregorianDay(B, dayB);
  // Taking doubles widens the operands before they are subtracted.
  const auto apart = [](double a, double b) { return a - b; };
  return apart(dayA, dayB) * SecondsPerDay + apart(A.Hour, B.Hour) * 3600 +
         apart(A.Minute, B.Minute) * 60 + apart(A.Second, B.Second);
}

void GregorianDay(const TimeInstant& Time, int& GregDay) {
  TimeInstant normalised = Time;
  Calendario(normalised);
  // A date that normalising would change, such as 30 February, is refused rather than corrected.
  if (normalised != Time) Stop("GregorianDay; ModuleComputeTime. ERR01.");

  const Operands given{Time};
  const int year = Truncated(Time.Year, given);
  if (year <= -100)
    RefuseYear("Date Input Error. Century = ", year / 100,
               "The Year must be defined with 4 digits ...");
  if (year < 0) RefuseYear("Date Input Error. Year = ", year);

  const int dayOfYear =
      DaysBeforeMonth(Truncated(Time.Month, given), IsLeap(year)) + Truncated(Time.Day, given);
  // 1 March 2000 gives 730485 + 60 + 1 = 730546. The time of day plays no part.
  GregDay = Truncated(static_cast<double>(DaysBeforeYear(year) + dayOfYear), given);
}

void Date_GregDay(int GregDay, TimeInstant& Time) {
  if (GregDay < 1) {
    PrintLine("\n");
    PrintAtColumn10(
        Join(" GregDay = ", IntegerField(GregDay, 7), "Invalid DAY Input. Date_GregDay STOP."));
    Stop();
  }
  // The mean length of a year gives an estimate that is never too early.
  long long year = 400LL * GregDay / DaysPer400Years + 1;
  while (DaysBeforeYear(year) >= GregDay) --year;
  // Day 730546 is first tried as 2001, which begins after 730851 days, and so falls back to 2000.
  // It is day 61 there; March has 60 days before it, which leaves 1 March.
  const auto dayOfYear = static_cast<int>(GregDay - DaysBeforeYear(year));
  const bool leap = IsLeap(static_cast<double>(year));
  int month = 12;
  while (DaysBeforeMonth(month, leap) >= dayOfYear) --month;

  Time.Year = static_cast<float>(year);
  Time.Month = static_cast<float>(month);
  Time.Day = static_cast<float>(dayOfYear - DaysBeforeMonth(month, leap));
}

void JulianDay(const TimeInstant& Time, int& DayOfYear) {
  int day = 0, newYear = 0;
  GregorianDay(Time, day);
  GregorianDay({Time.Year, 1, 1, 0, 0, 0}, newYear);
  DayOfYear = day - newYear + 1;
}

// Normalises in place. The second argument copies the date beforehand, so a message shows what the
// caller gave.
void Calendario(TimeInstant& Time) { Normalise(Time, {Time}); }

void SetDateReal(TimeInstant& Time, float Year, float Month, float Day, float Hour, float Minute,
                 float Second) {
  Time = {Year, Month, Day, Hour, Minute, Second};
}

// Stores the numbers unchecked; a date that does not exist is noticed only when it is used.
void SetDateInteger(TimeInstant& Time, int Year, int Month, int Day, int Hour, int Minute,
                    int Second) {
  const auto real = [](int number) { return static_cast<float>(number); };
  Time = {real(Year), real(Month), real(Day), real(Hour), real(Minute), real(Second)};
}

void ExtractDate(const TimeInstant& Time, const DateParts& Parts) {
  SetIfGiven(Parts.Year, Time.Year);
  SetIfGiven(Parts.Month, Time.Month);
  SetIfGiven(Parts.Day, Time.Day);
  SetIfGiven(Parts.Hour, Time.Hour);
  SetIfGiven(Parts.Minute, Time.Minute);
  SetIfGiven(Parts.Second, Time.Second);
}

std::array<float, 6> ComponentsOf(const TimeInstant& Time) {
  return {Time.Year, Time.Month, Time.Day, Time.Hour, Time.Minute, Time.Second};
}

TimeInstant InstantOf(const std::array<float, 6>& Components) {
  const auto& [year, month, day, hour, minute, second] = Components;
  return {year, month, day, hour, minute, second};
}

std::string DateText(const TimeInstant& Time) {
  std::string text = RealField(Time.Year, 5, 0);
  for (const float component : {Time.Month, Time.Day, Time.Hour, Time.Minute, Time.Second})
    text += Join(" ", RealField(component, 3, 0));
  return text;
}

// The value is exact in a single. As a month it lies outside 1 to 12, so `Calendario` stops on
// such a time.
void Null_Time(TimeInstant& Time) {
  constexpr float null = -9999999.0f;
  Time = {null, null, null, null, null, null};
}

// Hours of the day with their fraction: 18:30:36 gives 18.51. Exactly 24 is kept, and anything
// above becomes 0.
float TimeHours(const TimeInstant& Time) {
  const float hours = (Time.Minute / 60 + Time.Hour) + Time.Second / 3600;
  return hours > 24 ? 0.0f : hours;
}

}  // namespace korva
