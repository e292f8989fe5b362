// Texts of date values: English day and month names, suffixes and words, the separators, the
// named date and time formats and the fixed-width time stamp GuiCTime. Unless they return a
// GuiString, the operations hand out heap texts that the caller frees with std::free (null when
// memory is exhausted; the line "TMFMT:OutOfMemory:<operation>" then goes to the diagnostics sink).
#pragma once
#include "os2.h"

#include "gui/date_value.h"
#include "gui/string.h"

extern const char* const GuiMonthNames[12];  // "January" ... "December"
extern const char* const GuiDayNames[7];     // "Sunday" ... "Saturday"

// Date orders of GuiDateInOrder; GuiDate uses day, month, year.
inline constexpr LONG GUIDATE_ORDER_MDY = 0;
inline constexpr LONG GUIDATE_ORDER_DMY = 1;
inline constexpr LONG GUIDATE_ORDER_YMD = 2;

char* CopyString(const char* text);  // exactly length + 1 bytes; null for null

char* GuiMonthName(LONG month);         // a month outside 1-12 counts as 1
char* GuiDayName(LONG weekday);         // a weekday outside 0-6 counts as 0
char* GuiOrdinalSuffix(LONG number);    // "st", "nd", "rd" or "th"
char* GuiEraName(LONG code);            // 1 "BC", 2 "AD", else null
char* GuiAmPmName(LONG code);           // 1 "am", 2 "pm", else null
char* GuiOrdinalSuffixName(LONG code);  // 1 "st" ... 4 "th", else null
char* GuiEra(GuiDateValue value);       // "AD" for a year above 0, else "BC"
char* GuiAmPm(GuiDateValue value);      // "pm" from 12:00 on, else "am"

GuiString GuiDateSeparator();  // "/"
GuiString GuiTimeSeparator();  // ":"
char* GuiDateSeparatorText();
char* GuiTimeSeparatorText();

char* GuiLongDate(GuiDateValue value);    // Saturday December the 19th, 2026
char* GuiMediumDate(GuiDateValue value);  // 19th Dec, 2026
char* GuiDate(GuiDateValue value);        // 19/12/26
char* GuiDateInOrder(GuiDateValue value, LONG order);
char* GuiLongTime(GuiDateValue value);    // 13:40:31
char* GuiMediumTime(GuiDateValue value);  // 1:40pm
char* GuiTime(GuiDateValue value);        // 13:40

// "Sat Dec 19 13:40:31 2026" and a line feed, always 25 characters; Nothing without memory.
GuiString GuiCTime(GuiDateValue value);
