/*
 * Checks the functions that turn a date value into text: names, suffixes, separators, the named
 * date and time formats and the fixed-length time stamp. Results that arrive as heap text go
 * through Take, which frees them and makes null comparable, while GuiString results are read
 * through text(). Two tests share kSample, and the others build their values from dates or times
 * of day.
 */
#include "gui/date_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes over a heap text; "<null>" for none.
std::string Take(char* text) {
  GuiHeapText owned(text);
  return owned ? owned.get() : "<null>";
}

const GuiDateValue kSample = GuiDateSerial(2026, 12, 19, 13, 40, 31, 0);

// Months count from 1 and days from 0 for Sunday. A number outside the range falls back to the
// first name, so 13 gives January and 7 gives Sunday.
TEST(DateFormat, NamesFallBackOutsideTheirRange) {
  EXPECT_EQ(Take(GuiMonthName(0)), "January");
  EXPECT_EQ(Take(GuiMonthName(13)), "January");
  EXPECT_EQ(Take(GuiMonthName(12)), "December");
  EXPECT_EQ(Take(GuiDayName(7)), "Sunday");
  EXPECT_EQ(Take(GuiDayName(-1)), "Sunday");
  EXPECT_EQ(Take(GuiDayName(6)), "Saturday");
}

// The numbers 11 to 13 take "th" in spite of their last digit, while 21 and 101 go back to "st".
// Zero and negative numbers take "th".
TEST(DateFormat, OrdinalSuffixes) {
  struct Case {
    LONG number;
    const char* suffix;
  } cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {11, "th"}, {12, "th"}, {13, "th"},
               {21, "st"}, {22, "nd"}, {23, "rd"}, {31, "st"}, {0, "th"},  {-1, "th"}, {101, "st"}};
  for (const Case& c : cases) EXPECT_EQ(Take(GuiOrdinalSuffix(c.number)), c.suffix) << c.number;
}

// These codes count from 1, and an unknown code gives null instead of falling back to the first
// word as the month and day names do.
TEST(DateFormat, CodedWordsAndSeparators) {
  EXPECT_EQ(Take(GuiEraName(1)), "BC");
  EXPECT_EQ(Take(GuiEraName(2)), "AD");
  EXPECT_EQ(Take(GuiEraName(0)), "<null>");
  EXPECT_EQ(Take(GuiAmPmName(1)), "am");
  EXPECT_EQ(Take(GuiAmPmName(2)), "pm");
  EXPECT_EQ(Take(GuiAmPmName(3)), "<null>");
  EXPECT_EQ(Take(GuiOrdinalSuffixName(1)), "st");
  EXPECT_EQ(Take(GuiOrdinalSuffixName(4)), "th");
  EXPECT_EQ(Take(GuiOrdinalSuffixName(5)), "<null>");

  EXPECT_EQ(Take(GuiEra(kSample)), "AD");
  EXPECT_EQ(Take(GuiEra(GuiDaySerial(-45, 3, 15))), "BC");
  EXPECT_EQ(Take(GuiAmPm(kSample)), "pm");
  EXPECT_EQ(Take(GuiAmPm(GuiDateSerial(2026, 1, 1, 11, 59, 59, 0))), "am");
  // The change to "pm" comes exactly at noon, one second after the value above.
  EXPECT_EQ(Take(GuiAmPm(GuiDateSerial(2026, 1, 1, 12, 0, 0, 0))), "pm");

  EXPECT_STREQ(GuiDateSeparator().text(), "/");
  EXPECT_STREQ(GuiTimeSeparator().text(), ":");
  EXPECT_EQ(Take(GuiDateSeparatorText()), "/");
  EXPECT_EQ(Take(GuiTimeSeparatorText()), ":");
  EXPECT_EQ(Take(CopyString("abc")), "abc");
  EXPECT_EQ(Take(CopyString(nullptr)), "<null>");
}

TEST(DateFormat, NamedFormatsOfOneValue) {
  EXPECT_EQ(Take(GuiLongDate(kSample)), "Saturday December the 19th, 2026");
  EXPECT_EQ(Take(GuiMediumDate(kSample)), "19th Dec, 2026");
  EXPECT_EQ(Take(GuiDate(kSample)), "19/12/26");
  EXPECT_EQ(Take(GuiDateInOrder(kSample, GUIDATE_ORDER_MDY)), "12/19/26");
  EXPECT_EQ(Take(GuiDateInOrder(kSample, GUIDATE_ORDER_YMD)), "26/12/19");
  EXPECT_EQ(Take(GuiLongTime(kSample)), "13:40:31");
  EXPECT_EQ(Take(GuiMediumTime(kSample)), "1:40pm");
  EXPECT_EQ(Take(GuiTime(kSample)), "13:40");
  EXPECT_STREQ(GuiCTime(kSample).text(), "Sat Dec 19 13:40:31 2026\n");
}

// Hours 0 and 12 both show as 12. The hour is not padded but the minute is, as in 9:07am.
TEST(DateFormat, TwelveHourClock) {
  struct Case {
    LONG hour, minute;
    const char* text;
  } cases[] = {{0, 5, "12:05am"}, {12, 5, "12:05pm"}, {9, 7, "9:07am"}, {23, 59, "11:59pm"}};
  for (const Case& c : cases)
    EXPECT_EQ(Take(GuiMediumTime(GuiTimeFraction(c.hour, c.minute, 0, 0))), c.text);
}

TEST(DateFormat, YearsAndEras) {
  EXPECT_EQ(Take(GuiDate(GuiDaySerial(2000, 1, 1))), "01/01/00");
  GuiDateValue idesOfMarch = GuiDaySerial(-45, 3, 15);
  EXPECT_EQ(Take(GuiDate(idesOfMarch)), "15/03/45");
  std::string longDate = Take(GuiLongDate(idesOfMarch));
  // Compares just the last 9 characters, ", 0045 BC", so the weekday of this early date is left
  // open.
  EXPECT_EQ(longDate.substr(longDate.size() - 9), ", 0045 BC") << longDate;
  EXPECT_EQ(Take(GuiMediumDate(idesOfMarch)), "15th Mar, 0045 BC");
  EXPECT_EQ(Take(GuiMediumDate(GuiDaySerial(1901, 2, 2))), "2nd Feb, 1901");
}

TEST(DateFormat, TimeStampIsAlwaysTwentyFiveCharacters) {
  struct Case {
    GuiDateValue value;
    const char* text;
  } cases[] = {
      {GuiDaySerial(1901, 1, 1), "Tue Jan 01 00:00:00 1901\n"},
      {GuiDateSerial(12000, 6, 5, 1, 2, 3, 0), "0000\n"},
      {GuiDaySerial(-45, 3, 15), "0000\n"},
      {GuiDateSerial(2026, 5, 7, 9, 8, 7, 0), "Thu May 07 09:08:07 2026\n"},
  };
  for (const Case& c : cases) {
    GuiString stamp = GuiCTime(c.value);
    // Stops the test here, before text() is read from a value that is nothing.
    ASSERT_FALSE(stamp.isNothing());
    std::string text = stamp.text();
    EXPECT_EQ(text.size(), 25u) << text;
    std::string expected = c.text;
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  }
}

// The value must be rounded before it is split into day and time. Rounding the time alone would
// show 00:00 on 2 January, a whole day off.
TEST(DateFormat, JustBeforeMidnightFormatsAsTheNextDay) {
  GuiDateValue value = 2.9999999999;  // less than half a millisecond before 3 January 1901
  EXPECT_EQ(Take(GuiTime(value)), "00:00");
  EXPECT_EQ(Take(GuiLongTime(value)), "00:00:00");
  EXPECT_EQ(Take(GuiMediumTime(value)), "12:00am");
  EXPECT_EQ(Take(GuiDate(value)), "03/01/01");
  EXPECT_EQ(Take(GuiMediumDate(value)), "3rd Jan, 1901");
  EXPECT_EQ(Take(GuiLongDate(value)), "Thursday January the 3rd, 1901");
  EXPECT_STREQ(GuiCTime(value).text(), "Thu Jan 03 00:00:00 1901\n");
}

}  // namespace
