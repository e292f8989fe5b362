// Date values: the day count, the Julian and Gregorian calendars, and taking values apart.
#include "gui/date_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Half a millisecond as a part of a day: values are taken apart to the nearest millisecond.
constexpr double kHalfMillisecond = 1.0 / 172800000.0;

// 2 September 1752, the last day of the Julian calendar.
constexpr int64_t kLastJulianDay = 2361221;
constexpr int64_t kLastJulianDate = 17520902;

// The day serial of a value rounded to the nearest millisecond. Values beyond the range of
// Julian Day Numbers (and NaN) are brought into it, so that every value can be taken apart.
int64_t RoundedDaySerial(GuiDateValue value) {
  double day = std::floor(value + kHalfMillisecond);
  if (std::isnan(day)) return 0;
  constexpr double lowest = static_cast<double>(INT32_MIN) + GUIDATE_JDN_OFFSET;
  constexpr double highest = static_cast<double>(INT32_MAX) - GUIDATE_JDN_OFFSET - 1;
  return static_cast<int64_t>(std::clamp(day, lowest, highest));
}

// The time of day of a value in whole units: units per day, units in the cycle read.
LONG TimePart(GuiDateValue value, double unitsPerDay, double cycle) {
  double t = value - std::floor(value) + kHalfMillisecond;
  double part = std::fmod(t * unitsPerDay, cycle);
  return std::isfinite(part) ? static_cast<LONG>(part) : 0;
}

}  // namespace

GuiDateValue GuiNow() {
  DATETIME now{};
  if (DosGetDateTime(&now) != 0) return 0.0;
  return GuiDateSerial(now.year, now.month, now.day, now.hours, now.minutes, now.seconds,
                       now.hundredths * 10);
}

GuiDateValue GuiDateSerial(LONG year, LONG month, LONG day, LONG hours, LONG minutes, LONG seconds,
                           LONG milliseconds) {
  return GuiDaySerial(year, month, day) + GuiTimeFraction(hours, minutes, seconds, milliseconds);
}

GuiDateValue GuiDaySerial(LONG year, LONG month, LONG day) {
  return static_cast<double>(GuiJulianDayNumber(year, month, day, GUICAL_BY_DATE)) -
         GUIDATE_JDN_OFFSET;
}

LONG GuiJulianDayNumber(LONG year, LONG month, LONG day, LONG calendar) {
  // 64-bit arithmetic: no argument can overflow; the result is cut to 32 bits.
  int64_t y = year;
  int64_t m = month;
  int64_t d = day;
  if (calendar == GUICAL_BY_DATE)
    calendar = y * 10000 + m * 100 + d <= kLastJulianDate ? GUICAL_JULIAN : GUICAL_GREGORIAN;
  int64_t f = y < 0 ? y + 1 : y;
  int64_t jdn;
  if (calendar != GUICAL_GREGORIAN) {
    jdn = 367 * f - 7 * (f + 5001 + (m - 9) / 7) / 4 + 275 * m / 9 + d + 1729777;
  } else {
    int64_t a = (m - 14) / 12;
    jdn = d - 32075 + 1461 * (f + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
          3 * ((f + 4900 + a) / 100) / 4;
  }
  return static_cast<LONG>(jdn);
}

GuiDateValue GuiTimeFraction(LONG hours, LONG minutes, LONG seconds, LONG milliseconds) {
  return (hours + (minutes + (seconds + milliseconds / 1000.0) / 60.0) / 60.0) / 24.0;
}

void GuiJulianDayToDate(LONG julianDay, LONG* year, LONG* month, LONG* day, LONG calendar) {
  int64_t j = julianDay;
  if (calendar == GUICAL_BY_DATE) calendar = j <= kLastJulianDay ? GUICAL_JULIAN : GUICAL_GREGORIAN;
  bool gregorian = calendar == GUICAL_GREGORIAN;
  int64_t l = j + (gregorian ? 68569 : 68607);
  int64_t c = gregorian ? 146097 : 146100;
  int64_t n = 4 * l / c;
  l = l - (c * n + 3) / 4;
  int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  int64_t k = 80 * l / 2447;
  int64_t d = l - 2447 * k / 80;
  l = k / 11;
  int64_t m = k + 2 - 12 * l;
  int64_t y = 100 * (n - 49) + i + l;
  if (y <= 0) --y;
  if (year != nullptr) *year = static_cast<LONG>(y);
  if (month != nullptr) *month = static_cast<LONG>(m);
  if (day != nullptr) *day = static_cast<LONG>(d);
}

void GuiSplitDate(LONG* year, LONG* month, LONG* day, GuiDateValue value, LONG* weekday) {
  int64_t serial = RoundedDaySerial(value);
  GuiJulianDayToDate(static_cast<LONG>(serial + GUIDATE_JDN_OFFSET), year, month, day,
                     GUICAL_BY_DATE);
  if (weekday != nullptr)
    *weekday = static_cast<LONG>(((serial + GUIDATE_JDN_OFFSET + 1) % 7 + 7) % 7);
}

LONG GuiYear(GuiDateValue value) {
  LONG year = 0;
  GuiSplitDate(&year, nullptr, nullptr, value, nullptr);
  return year;
}

LONG GuiMonth(GuiDateValue value) {
  LONG month = 0;
  GuiSplitDate(nullptr, &month, nullptr, value, nullptr);
  return month;
}

LONG GuiDay(GuiDateValue value) {
  LONG day = 0;
  GuiSplitDate(nullptr, nullptr, &day, value, nullptr);
  return day;
}

LONG GuiWeekday(GuiDateValue value) {
  LONG weekday = 0;
  GuiSplitDate(nullptr, nullptr, nullptr, value, &weekday);
  return weekday;
}

LONG GuiHour(GuiDateValue value) { return TimePart(value, 24.0, 24.0); }

LONG GuiMinute(GuiDateValue value) { return TimePart(value, 60.0 * 24.0, 60.0); }

LONG GuiSecond(GuiDateValue value) { return TimePart(value, 60.0 * 60.0 * 24.0, 60.0); }

LONG GuiDayOfYear(GuiDateValue value) {
  return static_cast<LONG>(RoundedDaySerial(value) -
                           static_cast<int64_t>(GuiDaySerial(GuiYear(value), 1, 1)) + 1);
}

LONG GuiWeekOfYear(GuiDateValue value, LONG firstWeekday) {
  int64_t w = GuiWeekday(value);
  int64_t n = GuiDayOfYear(value);
  int64_t r = ((firstWeekday + n - w - 1) % 7 + 7) % 7;
  return static_cast<LONG>((n - 1 - r) / 7 + 1);
}

SHORT GuiYear16(GuiDateValue value) { return static_cast<SHORT>(GuiYear(value)); }
SHORT GuiMonth16(GuiDateValue value) { return static_cast<SHORT>(GuiMonth(value)); }
SHORT GuiDay16(GuiDateValue value) { return static_cast<SHORT>(GuiDay(value)); }
SHORT GuiSecond16(GuiDateValue value) { return static_cast<SHORT>(GuiSecond(value)); }

double GuiDayFractionToSeconds(GuiDateValue value) { return value * 60.0 * 60.0 * 24.0; }

GuiDateValue GuiToDate(double number) { return number; }
