// GuiDateValue: a date, a time of day or both as one double. The whole part (rounded down) is
// the day serial, 1 for 1 January 1901; the fraction is the time of day. The calendar is Julian
// up to 2 September 1752 and Gregorian from 14 September 1752 on. Years below 1 are BC
// (-1 is 1 BC). Taking a value apart first rounds it to the nearest millisecond.
#pragma once
#include "os2.h"

using GuiDateValue = double;

// Calendar choice of the two conversions.
inline constexpr LONG GUICAL_BY_DATE = -1;
inline constexpr LONG GUICAL_GREGORIAN = 0;
inline constexpr LONG GUICAL_JULIAN = 1;

// Julian Day Number of day serial 0 (31 December 1900).
inline constexpr LONG GUIDATE_JDN_OFFSET = 2415385;

GuiDateValue GuiNow();
GuiDateValue GuiDateSerial(LONG year, LONG month, LONG day, LONG hours, LONG minutes, LONG seconds,
                           LONG milliseconds);
GuiDateValue GuiDaySerial(LONG year, LONG month, LONG day);
LONG GuiJulianDayNumber(LONG year, LONG month, LONG day, LONG calendar);
GuiDateValue GuiTimeFraction(LONG hours, LONG minutes, LONG seconds, LONG milliseconds);
void GuiJulianDayToDate(LONG julianDay, LONG* year, LONG* month, LONG* day, LONG calendar);
void GuiSplitDate(LONG* year, LONG* month, LONG* day, GuiDateValue value, LONG* weekday);

LONG GuiYear(GuiDateValue value);
LONG GuiMonth(GuiDateValue value);
LONG GuiDay(GuiDateValue value);
LONG GuiWeekday(GuiDateValue value);  // 0 Sunday ... 6 Saturday
LONG GuiHour(GuiDateValue value);
LONG GuiMinute(GuiDateValue value);
LONG GuiSecond(GuiDateValue value);
LONG GuiDayOfYear(GuiDateValue value);
LONG GuiWeekOfYear(GuiDateValue value, LONG firstWeekday);

// The 16-bit forms: the low half of the 32-bit result.
SHORT GuiYear16(GuiDateValue value);
SHORT GuiMonth16(GuiDateValue value);
SHORT GuiDay16(GuiDateValue value);
SHORT GuiSecond16(GuiDateValue value);

double GuiDayFractionToSeconds(GuiDateValue value);
GuiDateValue GuiToDate(double number);
