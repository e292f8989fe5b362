/*
 * Lays out dates and plain texts through pictures and compares the complete result with an
 * expected string. Small helpers take over the returned text and turn a missing result into a
 * visible marker, so it shows up as a mismatch and stays distinct from an empty text. The date
 * cases share fixed day values, and some expected texts come from the library's own date functions
 * instead of being spelled out. The remaining tests cover the choice of section, the maximum
 * length and refused arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/date_format.h"
#include "gui/picture_format.h"
#include "gui/text_to_date.h"

namespace {

// The layout comes back as heap text that the caller must free, so it goes straight into an owner.
// EXPECT does not stop the helper, which is why a null result is still handled after a bad code.
std::string FormatDate(const char* picture, GuiDateValue value, BOOL absent = FALSE,
                       LONG maxLength = 0) {
  char* out = nullptr;
  EXPECT_EQ(GuiFormat(&out, maxLength, picture, GUIFMT_KIND_DATE, value, absent), GUIFMT_OK);
  GuiHeapText owned(out);
  return owned ? owned.get() : "<null>";
}

std::string FormatText(const char* picture, const GuiString& text, LONG maxLength = 0) {
  GuiString result = GuiFormatText(picture, maxLength, text);
  return result.isNothing() ? "<nothing>" : result.text();
}

// Wraps date functions that return heap text, so a case can use their result as its expected
// string without leaking it.
std::string Take(char* text) {
  GuiHeapText owned(text);
  return owned ? owned.get() : "<null>";
}

// An afternoon time separates the 24-hour codes from the 12-hour ones: "hh" gives 13, "e" gives 1.
const GuiDateValue kSaturday = GuiDateSerial(2026, 12, 19, 13, 40, 31, 0);
// Day, month, hour, minute and second all have one digit, so a missing or unwanted leading zero
// shows: "d" gives 5, "dd" gives 05.
const GuiDateValue kMorning = GuiDateSerial(2026, 3, 5, 9, 5, 7, 0);
// A negative year is BC: -44 comes out as "0044 BC" under "yyyy" and as "44" under "yy".
const GuiDateValue kIdes = GuiDaySerial(-44, 3, 15);

TEST(PictureDate, EveryCode) {
  struct Case {
    const char* picture;
    GuiDateValue value;
    // Holds its own copy because several rows build the expected text at run time; a plain pointer
    // would outlive those temporaries. Most others are fixed, such as 353 for "y": 334 days up to
    // the end of November plus 19.
    std::string expected;
  } cases[] = {
      {"d", kSaturday, "19"},
      {"d", kMorning, "5"},
      {"dd", kMorning, "05"},
      {"ddd", kSaturday, "Sat"},
      {"dddd", kSaturday, "Saturday"},
      {"o", kSaturday, "th"},
      {"o", GuiDaySerial(2026, 3, 1), "st"},
      {"w", kSaturday, "7"},
      {"w", GuiDaySerial(2026, 12, 20), "1"},
      {"ww", kSaturday, std::to_string(GuiWeekOfYear(kSaturday, 0))},
      {"m", kMorning, "3"},
      {"mm", kMorning, "03"},
      {"mmm", kSaturday, "Dec"},
      {"mmmm", kSaturday, "December"},
      {"q", GuiDaySerial(2026, 4, 30), "1"},
      {"q", GuiDaySerial(2026, 5, 1), "2"},
      {"q", kSaturday, "3"},
      {"y", kSaturday, "353"},
      {"yy", kSaturday, "26"},
      {"yy", GuiDaySerial(2005, 1, 1), "05"},
      {"yyyy", kSaturday, "2026"},
      {"yyyy", GuiDaySerial(987, 1, 1), "0987"},
      {"yyyy", kIdes, "0044 BC"},
      {"yyyyyy", kSaturday, "2026 AD"},
      {"yyyyyy", kIdes, "0044 BC"},
      {"yy", kIdes, "44"},
      {"bc", kSaturday, "AD"},
      {"bc", kIdes, "BC"},
      {"h", kMorning, "9"},
      {"hh", kMorning, "09"},
      {"hh", kSaturday, "13"},
      {"e", kSaturday, "1"},
      {"ee", kMorning, "09"},
      {"e", GuiDaySerial(2026, 1, 1), "12"},  // midnight on the 12-hour clock
      {"n", kMorning, "5"},
      {"nn", kMorning, "05"},
      {"s", kMorning, "7"},
      {"ss", kSaturday, "31"},
      {"a", kSaturday, "p"},
      {"aa", kMorning, "am"},
      {"A", kMorning, "A"},
      {"AA", kSaturday, "PM"},
      {"LongDate", kSaturday, Take(GuiLongDate(kSaturday))},
      {"MediumDate", kSaturday, Take(GuiMediumDate(kSaturday))},
      {"ShortDate", kSaturday, Take(GuiDate(kSaturday))},
      {"LongTime", kSaturday, "13:40:31"},
      {"MediumTime", kSaturday, Take(GuiMediumTime(kSaturday))},
      {"ShortTime", kSaturday, "13:40"},
      {"dd/mm/yy", kSaturday, "19/12/26"},
      {"hh:nn", kSaturday, "13:40"},
      {"dd\\mm", kSaturday, "1912"},
      {"ddmmyy", kSaturday, Take(GuiMediumDate(kSaturday))},  // no codes: the medium date
      {"", kSaturday, Take(GuiMediumDate(kSaturday))},
      {"dd'.'mm", kSaturday, "19.12"},  // a literal: laid out as a number with date codes
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(c.picture, c.value), c.expected) << c.picture;
}

TEST(PictureDate, SectionsNumbersAndOverflow) {
  EXPECT_EQ(FormatDate("", kSaturday, TRUE), "");
  // The second section serves absent values here, not negative ones as in a number picture.
  EXPECT_EQ(FormatDate("dd;'none'", kSaturday, TRUE), "none");
  EXPECT_EQ(FormatDate("dd;'none'", -5), FormatDate("dd", -5));  // every value takes the first
  EXPECT_EQ(FormatDate("0.0", 3.5), "3.5");
  // No placeholder takes the integer digit, so 3 goes in front of the literal and the .5 is
  // dropped.
  EXPECT_EQ(FormatDate("'x'", 3.5), "3x");
  // Each long date takes its room; once fewer than 80 characters are free the layout overflows.
  std::string many;
  for (int i = 0; i < 30; ++i) many += "LongDate ";
  EXPECT_EQ(FormatDate(many.c_str(), kSaturday, FALSE, 5), "#####");
  // The blank between the two words writes nothing, so the length is exactly twice that of one
  // long date.
  EXPECT_EQ(FormatDate("LongDate LongDate", kSaturday).size(),
            2 * Take(GuiLongDate(kSaturday)).size());
  // Values far outside the calendar still give a text.
  EXPECT_FALSE(FormatDate("dddd yyyyyy hh:nn", 1e300).empty());
  EXPECT_FALSE(FormatDate("dd", __builtin_nan("")).empty());
}

TEST(PictureDate, ValueTextEntryPoint) {
  GuiString number = GuiFormatValueText("0.0", 256, "3.5");
  ASSERT_FALSE(number.isNothing());
  EXPECT_STREQ(number.text(), "3.5");
  GuiDateValue read = 0;
  // The expected text is built from what this call reads, so the test does not depend on whether 3
  // is the day or the month, nor on the century chosen for 95.
  ASSERT_EQ(GuiTextToDate("3/5/95", &read, nullptr, nullptr, 0), A2D_OK);
  GuiString date = GuiFormatValueText("yyyy/mm/dd", 256, "3/5/95");
  ASSERT_FALSE(date.isNothing());
  char expected[32];
  std::snprintf(expected, sizeof expected, "%04d/%02d/%02d", static_cast<int>(GuiYear(read)),
                static_cast<int>(GuiMonth(read)), static_cast<int>(GuiDay(read)));
  EXPECT_STREQ(date.text(), expected);
  // An empty text and a nothing value both count as absent and take the second section.
  EXPECT_STREQ(GuiFormatValueText("dd;'none'", 256, "").text(), "none");
  EXPECT_STREQ(GuiFormatValueText("dd;'none'", 256, GuiString()).text(), "none");
}

// Placeholders fill from the right unless "!" turns the direction. For "5551234567" the last four
// take 4567, the middle three 123 and the first three 555. When the text runs out, "@" writes a
// blank and "&" writes nothing, hence "()123-4567" for seven digits.
TEST(PictureText, Placeholders) {
  struct Case {
    const char* picture;
    GuiString text;
    const char* expected;
  } cases[] = {
      {"@@@", "abcdef", "abcdef"},  // the leftmost placeholder takes the rest
      {"@@@", "ab", " ab"},
      {"!@@@", "ab", "ab "},
      {"&&&", "ab", "ab"},
      {"!&&&", "ab", "ab"},
      {"(&&&)&&&'-'&&&&", "5551234567", "(555)123-4567"},
      {"(&&&)&&&'-'&&&&", "1234567", "()123-4567"},
      {"!&&&'-'&&", "abcdefg", "abc-defg"},  // the last placeholder takes the rest
      {"'x'", "ab", "abx"},                  // without placeholders the text goes in front
      {"!'x'", "ab", "xab"},                 // ... or after
      {"0#.,+-E+dd", "ab", "ab"},            // number and date codes mean nothing here
      {"", "abc", "abc"},
      {"@@@;'(none)'", "", "(none)"},
      {"@@@;'(none)'", GuiString(), "(none)"},
      {"@@@", "", ""},
      {"!@@@;'(none)';'x'", "a", "a  "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.picture, c.text), c.expected) << c.picture;
}

TEST(PictureText, LimitsAndErrors) {
  std::string longText(550, 'x');
  EXPECT_EQ(FormatText("", longText.c_str(), 0), longText);
  // The row of "#" stops at 512 although the maximum is 600.
  EXPECT_EQ(FormatText("", longText.c_str(), 600), std::string(512, '#'));
  // The leftmost placeholder takes "abc", making five characters, one more than the maximum
  // allows.
  EXPECT_EQ(FormatText("@@@", "abcde", 4), "####");
  std::string tooLong(600, 'y');
  EXPECT_EQ(FormatText("@", tooLong.c_str(), 0), "");  // overflow with no maximum
  EXPECT_EQ(FormatText("@", tooLong.c_str(), 2), "##");
  // A negative maximum is refused with nothing, which differs from the empty text of an overflow
  // without a maximum.
  EXPECT_EQ(FormatText("@", "a", -1), "<nothing>");
  char* out = nullptr;
  EXPECT_EQ(GuiFormatTextPicture(&out, -3, "@", "a"), GUIFMT_BADARGUMENT);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
