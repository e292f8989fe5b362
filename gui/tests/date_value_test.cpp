/*
 * Checks the conversions between calendar dates, serial values and Julian Day Numbers, and the
 * parts taken from a value, such as hour, weekday and week. A serial counts days, with 1.0 for 1
 * January 1901, and its fraction is the time of day. SplitOf turns a value back into an Ymd, so
 * tests can compare a whole date at once. The tests cover known dates, the calendar change of
 * 1752, years before Christ, values out of range and the running clock.
 */
#include "gui/date_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Ymd {
  LONG year, month, day;
  bool operator==(const Ymd&) const = default;
};

// GoogleTest finds this operator in the type's own namespace and prints a failed comparison as a
// date instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Ymd& d) {
  return out << d.year << "-" << d.month << "-" << d.day;
}

Ymd SplitOf(GuiDateValue value) {
  Ymd d{};
  // The null last argument leaves out the weekday.
  GuiSplitDate(&d.year, &d.month, &d.day, value, nullptr);
  return d;
}

// Weekdays count from 0 for Sunday, so Tuesday 1 January 1901 gives 2.
TEST(GuiDateValue, SerialsOfKnownDates) {
  struct Case {
    LONG year, month, day;
    double serial;
    LONG weekday;
  } cases[] = {
      {1901, 1, 1, 1.0, 2},     {1900, 12, 31, 0.0, 1},     {1899, 12, 30, -366.0, 6},
      {2000, 1, 1, 36160.0, 6}, {1752, 9, 14, -54163.0, 4}, {1752, 9, 2, -54164.0, 3},
      {1, 1, 1, -693961.0, 6},  {2026, 12, 19, 46009.0, 6},
  };
  for (const Case& c : cases) {
    GuiDateValue value = GuiDateSerial(c.year, c.month, c.day, 0, 0, 0, 0);
    // Whole day numbers are exact in a double, so plain equality is right here.
    EXPECT_EQ(value, c.serial) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(GuiWeekday(value), c.weekday) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(SplitOf(value), (Ymd{c.year, c.month, c.day}));
  }
}

TEST(GuiDateValue, CalendarChangesAfterSecondSeptember1752) {
  EXPECT_EQ(GuiDaySerial(1752, 9, 14) - GuiDaySerial(1752, 9, 2), 1.0);
  // The dropped days 3 to 13 September count as Gregorian dates eleven days earlier.
  for (LONG day = 3; day <= 13; ++day) {
    GuiDateValue value = GuiDaySerial(1752, 9, day);
    // Day 3 maps to 23 August and day 11 to 31 August; day 12 is already 1 September and day 13
    // the 2nd.
    Ymd expected = day <= 11 ? Ymd{1752, 8, day + 20} : Ymd{1752, 9, day - 11};
    EXPECT_EQ(SplitOf(value), expected) << day;
  }
  EXPECT_EQ(GuiDaySerial(1752, 9, 3), -54174.0);
  EXPECT_EQ(GuiDaySerial(1752, 9, 3), GuiDaySerial(1752, 8, 23));

  // Forced calendars give the well-known Julian Day Numbers.
  EXPECT_EQ(GuiJulianDayNumber(1582, 10, 15, GUICAL_GREGORIAN), 2299161);
  // Julian 4 October 1582 was followed by Gregorian 15 October, so the two numbers are neighbours.
  EXPECT_EQ(GuiJulianDayNumber(1582, 10, 4, GUICAL_JULIAN), 2299160);
  EXPECT_EQ(GuiJulianDayNumber(-4713, 1, 1, GUICAL_JULIAN), 0);
  EXPECT_EQ(GuiJulianDayNumber(2000, 1, 1, GUICAL_BY_DATE), 2451545);
  LONG y = 0, m = 0, d = 0;
  GuiJulianDayToDate(2299161, &y, &m, &d, GUICAL_GREGORIAN);
  EXPECT_EQ((Ymd{y, m, d}), (Ymd{1582, 10, 15}));
  // A null pointer skips the month. The same day number is 15 October in the Gregorian calendar
  // and 5 October in the Julian one.
  GuiJulianDayToDate(2299161, &y, nullptr, &d, GUICAL_JULIAN);
  EXPECT_EQ(d, 5);
}

TEST(GuiDateValue, ConversionsAreInversesFromTheFirstSupportedDay) {
  // The step of 29 days keeps the run short and still moves through the weekdays and the days of
  // the month.
  for (LONG jdn = -68607; jdn < 3000000; jdn += 29) {
    LONG y = 0, m = 0, d = 0;
    GuiJulianDayToDate(jdn, &y, &m, &d, GUICAL_BY_DATE);
    ASSERT_NE(y, 0) << jdn;
    ASSERT_EQ(GuiJulianDayNumber(y, m, d, GUICAL_BY_DATE), jdn) << y << "-" << m << "-" << d;
  }
}

// There is no year 0: it is taken as -1, and 31 December of year -1 is directly followed by 1
// January of year 1.
TEST(GuiDateValue, YearsBeforeChrist) {
  EXPECT_EQ(GuiDaySerial(0, 1, 1), GuiDaySerial(-1, 1, 1));
  EXPECT_EQ(GuiYear(GuiDaySerial(0, 1, 1)), -1);
  EXPECT_EQ(GuiJulianDayNumber(-45, 1, 1, GUICAL_BY_DATE), 1704987);
  EXPECT_EQ(SplitOf(GuiDaySerial(-45, 3, 15)), (Ymd{-45, 3, 15}));
  EXPECT_EQ(GuiDaySerial(1, 1, 1) - GuiDaySerial(-1, 12, 31), 1.0);
}

TEST(GuiDateValue, TimeOfDayAndNegativeValues) {
  EXPECT_EQ(GuiTimeFraction(12, 0, 0, 0), 0.5);
  // Hours past 24 carry into whole days. This and the next value have no exact binary form, unlike
  // 0.5 above, so they are compared with a tolerance.
  EXPECT_DOUBLE_EQ(GuiTimeFraction(25, 0, 0, 0), 1.0 + 1.0 / 24.0);
  EXPECT_DOUBLE_EQ(GuiTimeFraction(0, 0, 1, 500), 1.5 / 86400.0);

  // The fraction counts forward from midnight for negative values too. -0.25 lies in the day that
  // starts at -1, 30 December 1900, and is 0.75 of a day into it, which is 18:00. In the same way
  // -366.5 is noon of day -367.
  struct Case {
    GuiDateValue value;
    Ymd date;
    LONG hour, minute, second;
  } cases[] = {
      {-0.25, {1900, 12, 30}, 18, 0, 0},
      {-366.5, {1899, 12, 29}, 12, 0, 0},
      {2.9999999999, {1901, 1, 3}, 0, 0, 0},  // within half a millisecond of midnight
      {GuiDateSerial(2026, 12, 19, 13, 40, 31, 0), {2026, 12, 19}, 13, 40, 31},
      {GuiDateSerial(2026, 12, 19, 23, 59, 59, 999), {2026, 12, 19}, 23, 59, 59},
      {GuiDateSerial(1752, 9, 2, 6, 30, 0, 0), {1752, 9, 2}, 6, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SplitOf(c.value), c.date);
    EXPECT_EQ(GuiYear(c.value), c.date.year);
    EXPECT_EQ(GuiMonth(c.value), c.date.month);
    EXPECT_EQ(GuiDay(c.value), c.date.day);
    EXPECT_EQ(GuiHour(c.value), c.hour);
    EXPECT_EQ(GuiMinute(c.value), c.minute);
    EXPECT_EQ(GuiSecond(c.value), c.second);
  }
  EXPECT_EQ(GuiDayFractionToSeconds(0.5), 43200.0);
  EXPECT_EQ(GuiToDate(12.25), 12.25);
}

TEST(GuiDateValue, DayAndWeekOfYear) {
  EXPECT_EQ(GuiDayOfYear(GuiDaySerial(2024, 12, 31)), 366);
  EXPECT_EQ(GuiDayOfYear(GuiDaySerial(2025, 12, 31)), 365);
  EXPECT_EQ(GuiDayOfYear(GuiDaySerial(2024, 1, 1)), 1);
  // 1e-9 of a day is under a tenth of a millisecond, so the value rounds up to 1 January instead
  // of giving day 365 of 2023.
  EXPECT_EQ(GuiDayOfYear(GuiDaySerial(2024, 1, 1) - 1e-9), 1);
  EXPECT_EQ(GuiDayOfYear(GuiDaySerial(1752, 12, 31)), 355);  // eleven days shorter

  // Days before the first full week count with it as week 1. 1 January 2026 is a Thursday, so days
  // 1 to 3 join the week of 4 to 10 and week 2 starts on the 11th. In 2023 the 1st is a Sunday and
  // week 2 starts on the 8th.
  for (LONG day = 1; day <= 14; ++day) {
    EXPECT_EQ(GuiWeekOfYear(GuiDaySerial(2026, 1, day), 0), day <= 10 ? 1 : 2) << "2026-1-" << day;
    EXPECT_EQ(GuiWeekOfYear(GuiDaySerial(2023, 1, day), 0), day <= 7 ? 1 : 2) << "2023-1-" << day;
  }
  EXPECT_EQ(GuiWeekOfYear(GuiDaySerial(2023, 1, 15), 0), 3);
  EXPECT_EQ(GuiWeekOfYear(GuiDaySerial(2023, 1, 2), 1), 1);  // weeks starting on Monday
  EXPECT_EQ(GuiWeekOfYear(GuiDaySerial(2023, 1, 9), 1), 2);
}

TEST(GuiDateValue, SixteenBitFormsAndValuesOutOfRange) {
  GuiDateValue far = GuiDaySerial(70000, 1, 1);
  EXPECT_EQ(GuiYear(far), 70000);
  // The 16-bit form keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(GuiYear16(far), 4464);
  GuiDateValue value = GuiDateSerial(2026, 12, 19, 13, 40, 31, 0);
  EXPECT_EQ(GuiMonth16(value), 12);
  EXPECT_EQ(GuiDay16(value), 19);
  EXPECT_EQ(GuiSecond16(value), 31);

  // Values no calendar reaches are taken apart without fault.
  for (double odd :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
    // The weekday starts at -1, so the test below fails if the call does not write it.
    LONG y = 0, m = 0, d = 0, w = -1;
    GuiSplitDate(&y, &m, &d, odd, &w);
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 6);
    EXPECT_GE(GuiHour(odd), 0);
    EXPECT_LT(GuiHour(odd), 24);
    (void)GuiDayOfYear(odd);
    (void)GuiWeekOfYear(odd, 3);
  }
  (void)GuiJulianDayNumber(INT32_MAX, 12, INT32_MAX, GUICAL_BY_DATE);
  (void)GuiJulianDayNumber(INT32_MIN, 1, INT32_MIN, GUICAL_GREGORIAN);
}

TEST(GuiDateValue, NowIsTheLocalClock) {
  // The clock is read before GuiNow, so the result may not be earlier, and two seconds are allowed
  // for the time between the calls.
  DATETIME before{};
  ASSERT_EQ(DosGetDateTime(&before), 0u);
  GuiDateValue now = GuiNow();
  GuiDateValue expected = GuiDateSerial(before.year, before.month, before.day, before.hours,
                                        before.minutes, before.seconds, before.hundredths * 10);
  EXPECT_GE(now, expected);
  EXPECT_LT(GuiDayFractionToSeconds(now - expected), 2.0);
}

}  // namespace
