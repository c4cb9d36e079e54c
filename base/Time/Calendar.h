// Time values and their arithmetic on the proleptic Gregorian calendar.
//
// A value is normalised when `Calendario` leaves it unchanged. An operation that needs a normalised
// value stops the run on any other, on a negative year, and on a date or step whose parts lie
// beyond the integer range.
#pragma once

#include <array>
#include <compare>
#include <string>

#include "base/ModuleGlobalData.h"

namespace korva {

/// Values compare by their components as stored, so only normalised ones compare as instants.
struct TimeInstant {
  float Year = NullReal, Month = NullReal, Day = NullReal;
  float Hour = NullReal, Minute = NullReal, Second = NullReal;

  auto operator<=>(const TimeInstant&) const = default;
};

inline bool TimeEarlierThan(const TimeInstant& A, const TimeInstant& B) { return A < B; }
inline bool TimeLaterThan(const TimeInstant& A, const TimeInstant& B) { return A > B; }
inline bool TimeEarlierEqualThan(const TimeInstant& A, const TimeInstant& B) { return A <= B; }
inline bool TimeLaterEqualThan(const TimeInstant& A, const TimeInstant& B) { return A >= B; }
inline bool TimeEqualLogical(const TimeInstant& A, const TimeInstant& B) { return A == B; }
inline bool TimeNotEqualLogical(const TimeInstant& A, const TimeInstant& B) { return A != B; }
inline void TimeEqualAssignment2(TimeInstant& Target, const TimeInstant& Source) {
  Target = Source;
}

/// `Time` plus `DT` seconds, forwards or backwards. Every step is first rounded to single
/// precision, which loses whole seconds beyond 194 days. A step of a day or more needs a normalised
/// `Time`, and can drop a fraction in its `Day`.
TimeInstant TimePlusDTReal(const TimeInstant& Time, float DT);
TimeInstant TimePlusDTReal4(const TimeInstant& Time, float DT);
TimeInstant TimePlusDTReal8(const TimeInstant& Time, double DT);
TimeInstant TimePlusDTInteger(const TimeInstant& Time, int DT);

inline TimeInstant operator+(const TimeInstant& Time, float DT) { return TimePlusDTReal(Time, DT); }
inline TimeInstant operator+(const TimeInstant& Time, double DT) {
  return TimePlusDTReal8(Time, DT);
}
inline TimeInstant operator+(const TimeInstant& Time, int DT) {
  return TimePlusDTInteger(Time, DT);
}

/// A - B in seconds. Both must be normalised.
double TimeLess(const TimeInstant& A, const TimeInstant& B);

/// The day number of a normalised value; 1 January of year 0 is day 1.
void GregorianDay(const TimeInstant& Time, int& GregDay);

/// Sets the year, month and day of `Time` from a day number, which must be 1 or more.
void Date_GregDay(int GregDay, TimeInstant& Time);

/// The day of the year of a normalised value; 1 January is day 1.
void JulianDay(const TimeInstant& Time, int& DayOfYear);

/// Carries seconds, minutes and hours by any amount, and days across one month boundary at most.
/// A month outside 1 to 12 stops the run.
void Calendario(TimeInstant& Time);

/// Store the six numbers as they are.
void SetDateReal(TimeInstant& Time, float Year, float Month, float Day, float Hour, float Minute,
                 float Second);
void SetDateInteger(TimeInstant& Time, int Year, int Month, int Day, int Hour, int Minute,
                    int Second);

/// Where `ExtractDate` puts the components that are wanted.
struct DateParts {
  float *Year = nullptr, *Month = nullptr, *Day = nullptr;
  float *Hour = nullptr, *Minute = nullptr, *Second = nullptr;
};
void ExtractDate(const TimeInstant& Time, const DateParts& Parts);

/// The six components, year first, as files hold them; and back.
std::array<float, 6> ComponentsOf(const TimeInstant& Time);
TimeInstant InstantOf(const std::array<float, 6>& Components);

/// The components rounded to whole numbers, in 25 columns: "2010.  1. 15. 12.  0.  0.".
std::string DateText(const TimeInstant& Time);

/// Sets every component to -9999999.
void Null_Time(TimeInstant& Time);

/// The decimal hour of the day; 0 when that would be above 24.
float TimeHours(const TimeInstant& Time);

}  // namespace korva
