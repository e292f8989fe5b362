// Texts of date values.
#include "gui/date_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/diagnostics.h"

// Turns date values into text. PartsOf takes a value apart once, the format functions print the
// parts through FormatNamed, and CopyNamed puts the result on the heap. The functions that return
// char* hand over memory from malloc, which the caller must free, or null when there is no memory.
// Those that return GuiString hold the heap text in a GuiHeapText while the string is made from
// it.
const char* const GuiMonthNames[12] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
// Index 0 is Sunday, matching the weekday that GuiSplitDate delivers.
const char* const GuiDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

namespace {

const char* const kOrdinalSuffixes[4] = {"st", "nd", "rd", "th"};
const char* const kDateSeparator = "/";
const char* const kTimeSeparator = ":";

// A heap copy of the text; without memory the operation's name goes to the diagnostics sink.
char* CopyNamed(const char* text, const char* operation) {
  size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy == nullptr) {
    GuiDiagnosticFormat("TMFMT:OutOfMemory:%s", operation);
    return nullptr;
  }
  std::memcpy(copy, text, size);
  return copy;
}

// printf into a local buffer, then a heap copy of exactly the text's size.
__attribute__((format(printf, 2, 3))) char* FormatNamed(const char* operation, const char* format,
                                                        ...) {
  // A text of more than 127 characters would be cut here; vsnprintf still ends it with a zero.
  char buffer[128];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return CopyNamed(buffer, operation);
}

// The word of a code counted from 1, or null outside the table.
char* CodeWord(LONG code, const char* const* words, LONG count) {
  // For the table "am", "pm", code 2 gives "pm", while 0 and 3 give null. A null answer can thus
  // mean a bad code as well as no memory.
  return code >= 1 && code <= count ? CopyString(words[code - 1]) : nullptr;
}

const char* OrdinalSuffixOf(LONG number) {
  // Without this test 11, 12 and 13 would get "st", "nd" and "rd" from their last digit. 21 goes
  // on to the switch and gets "st".
  if (number >= 11 && number <= 19) return "th";
  switch (number % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

const char* MonthNameOf(LONG month) {
  // A month outside 1 to 12 falls back to January, so the formats always have a text to print.
  return GuiMonthNames[month >= 1 && month <= 12 ? month - 1 : 0];
}

const char* DayNameOf(LONG weekday) {
  return GuiDayNames[weekday >= 0 && weekday <= 6 ? weekday : 0];
}

// The parts of a value that the formats print.
struct DateParts {
  LONG year, month, day, weekday, hour, minute, second;
  // Widened before the sign is turned, because the smallest LONG has no positive counterpart in
  // its own type.
  long long unsignedYear() const { return year < 0 ? -static_cast<long long>(year) : year; }
  // GuiSplitDate delivers no year 0: the year before 1 is -1, printed as "0001 BC".
  const char* eraSuffix() const { return year <= 0 ? " BC" : ""; }
  // Hour 0 gives 11 % 12 + 1 = 12, hour 12 gives 23 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 =
  // 1.
  int hour12() const { return (hour + 11) % 12 + 1; }
};

DateParts PartsOf(GuiDateValue value) {
  DateParts parts{};
  GuiSplitDate(&parts.year, &parts.month, &parts.day, value, &parts.weekday);
  parts.hour = GuiHour(value);
  parts.minute = GuiMinute(value);
  parts.second = GuiSecond(value);
  return parts;
}

}  // namespace

char* CopyString(const char* text) {
  // A null text answers null without a message to the diagnostics sink; only a failed allocation
  // is reported.
  return text == nullptr ? nullptr : CopyNamed(text, "CopyString");
}

char* GuiMonthName(LONG month) { return CopyString(MonthNameOf(month)); }

char* GuiDayName(LONG weekday) { return CopyString(DayNameOf(weekday)); }

char* GuiOrdinalSuffix(LONG number) { return CopyString(OrdinalSuffixOf(number)); }

char* GuiEraName(LONG code) {
  static const char* const eras[] = {"BC", "AD"};
  return CodeWord(code, eras, 2);
}

char* GuiAmPmName(LONG code) {
  static const char* const halves[] = {"am", "pm"};
  return CodeWord(code, halves, 2);
}

char* GuiOrdinalSuffixName(LONG code) { return CodeWord(code, kOrdinalSuffixes, 4); }

char* GuiEra(GuiDateValue value) { return CopyString(GuiYear(value) > 0 ? "AD" : "BC"); }

char* GuiAmPm(GuiDateValue value) { return CopyString(GuiHour(value) >= 12 ? "pm" : "am"); }

GuiString GuiDateSeparator() {
  GuiHeapText text(GuiDateSeparatorText());
  return GuiString(text.get());
}

GuiString GuiTimeSeparator() {
  GuiHeapText text(GuiTimeSeparatorText());
  return GuiString(text.get());
}

char* GuiDateSeparatorText() { return CopyString(kDateSeparator); }

char* GuiTimeSeparatorText() { return CopyString(kTimeSeparator); }

// 1 March 2024 becomes "Friday March the 1st, 2024". Years are filled up to four digits, so 44 BC
// prints as "0044 BC".
char* GuiLongDate(GuiDateValue value) {
  DateParts p = PartsOf(value);
  return FormatNamed("CopyString", "%s %s the %d%s, %04lld%s", DayNameOf(p.weekday),
                     MonthNameOf(p.month), static_cast<int>(p.day), OrdinalSuffixOf(p.day),
                     p.unsignedYear(), p.eraSuffix());
}

char* GuiMediumDate(GuiDateValue value) {
  DateParts p = PartsOf(value);
  // The precision in "%.3s" cuts the month name to three letters: "1st Mar, 2024".
  return FormatNamed("CopyString", "%d%s %.3s, %04lld%s", static_cast<int>(p.day),
                     OrdinalSuffixOf(p.day), MonthNameOf(p.month), p.unsignedYear(), p.eraSuffix());
}

char* GuiDate(GuiDateValue value) { return GuiDateInOrder(value, GUIDATE_ORDER_DMY); }

char* GuiDateInOrder(GuiDateValue value, LONG order) {
  DateParts p = PartsOf(value);
  // Only the last two digits of the year remain: 2024 and 1924 both print as 24.
  int year = static_cast<int>(p.unsignedYear() % 100);
  // Year, month, day is the order for any code other than the two tested below. 1 March 2024 gives
  // "24/03/01" here, "01/03/24" for GUIDATE_ORDER_DMY and "03/01/24" for GUIDATE_ORDER_MDY.
  int first = year, second = static_cast<int>(p.month), third = static_cast<int>(p.day);
  if (order == GUIDATE_ORDER_DMY) {
    first = static_cast<int>(p.day);
    third = year;
  } else if (order == GUIDATE_ORDER_MDY) {
    first = static_cast<int>(p.month);
    second = static_cast<int>(p.day);
    third = year;
  }
  return FormatNamed("GuiDate", "%02d%s%02d%s%02d", first, kDateSeparator, second, kDateSeparator,
                     third);
}

char* GuiLongTime(GuiDateValue value) {
  DateParts p = PartsOf(value);
  return FormatNamed("GuiLongTime", "%02d%s%02d%s%02d", static_cast<int>(p.hour), kTimeSeparator,
                     static_cast<int>(p.minute), kTimeSeparator, static_cast<int>(p.second));
}

char* GuiMediumTime(GuiDateValue value) {
  DateParts p = PartsOf(value);
  // Five past midnight prints as "12:05am" and seven past three in the afternoon as "3:07pm"; the
  // hour has no leading zero.
  return FormatNamed("GuiMediumTime", "%d%s%02d%s", p.hour12(), kTimeSeparator,
                     static_cast<int>(p.minute), p.hour >= 12 ? "pm" : "am");
}

char* GuiTime(GuiDateValue value) {
  DateParts p = PartsOf(value);
  return FormatNamed("GuiTime", "%02d%s%02d", static_cast<int>(p.hour), kTimeSeparator,
                     static_cast<int>(p.minute));
}

GuiString GuiCTime(GuiDateValue value) {
  DateParts p = PartsOf(value);
  // The layout has room for four year digits, so a year before 0 or after 9999 prints as 0000.
  int year = p.year >= 0 && p.year <= 9999 ? static_cast<int>(p.year) : 0;
  // The text has the shape of C's ctime, line feed included: "Fri Mar 01 09:05:07 2024".
  GuiHeapText text(FormatNamed("CopyString", "%.3s %.3s %02d %02d%s%02d%s%02d %04d\n",
                               DayNameOf(p.weekday), MonthNameOf(p.month), static_cast<int>(p.day),
                               static_cast<int>(p.hour), kTimeSeparator, static_cast<int>(p.minute),
                               kTimeSeparator, static_cast<int>(p.second), year));
  return GuiString(text.get());
}
