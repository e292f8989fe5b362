/*
 * Checks how typed text becomes a date value, with the present moment passed in as a constant so
 * that no result depends on the clock. The tests of whole conversions mostly go through a helper
 * that splits the value back into calendar fields, so that a case can state its result as a
 * readable date and time. The tests of the inner steps build a context, chop the text and classify
 * the pieces, then look at the tokens before any date is chosen.
 */
#include "gui/text_to_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The present moment of every case: 19 December 2026, 13:40:31.
const GuiDateValue kNow = GuiDateSerial(2026, 12, 19, 13, 40, 31, 0);

struct Moment {
  LONG year, month, day, hour, minute, second;
  bool operator==(const Moment&) const = default;
};

// Google Test prints a failed comparison with this operator; it finds it through the namespace of
// the argument, so the two must stay together.
std::ostream& operator<<(std::ostream& out, const Moment& m) {
  return out << m.year << "-" << m.month << "-" << m.day << " " << m.hour << ":" << m.minute << ":"
             << m.second;
}

Moment MomentOf(GuiDateValue value) {
  Moment m{};
  GuiSplitDate(&m.year, &m.month, &m.day, value, nullptr);
  m.hour = GuiHour(value);
  m.minute = GuiMinute(value);
  m.second = GuiSecond(value);
  return m;
}

struct Parsed {
  LONG rc;
  Moment moment;
};

// The value starts at -1.0, so a call that stores nothing is not mistaken for one that stored
// zero.
Parsed Parse(const char* text) {
  GuiDateValue value = -1.0;
  LONG rc = GuiTextToDateAt(kNow, text, &value, nullptr, nullptr, 0);
  return {rc, MomentOf(value)};
}

// Parts larger than those typed come from the present and smaller ones fall to their lowest: "Dec
// 25" takes 2026 and midnight, "1999" becomes 1 January, and "10:30" keeps today's date.
TEST(TextToDate, ReadingsOfTypedTexts) {
  // Numbers are read day first, but "5/12" is May 2012, not 5 December. "311299" splits into 31,
  // 12 and 99. In "31/02/2000" February has no day 31, so the 02 is ignored and the month comes
  // from the present, giving 31 December 2000.
  struct Case {
    const char* text;
    Moment expected;
    LONG rc;
  } cases[] = {
      {"12/05/1999", {1999, 5, 12, 0, 0, 0}, A2D_OK},
      {"1999/12/05", {1999, 5, 12, 0, 0, 0}, A2D_OK},
      {"5/12", {2012, 5, 1, 0, 0, 0}, A2D_OK},
      {"Dec 25", {2026, 12, 25, 0, 0, 0}, A2D_OK},
      {"de 25", {2026, 12, 25, 0, 0, 0}, A2D_OK},
      {"25th", {2026, 12, 25, 0, 0, 0}, A2D_OK},
      {"1999", {1999, 1, 1, 0, 0, 0}, A2D_OK},
      {"99", {2099, 1, 1, 0, 0, 0}, A2D_OK},
      {"10:30", {2026, 12, 19, 10, 30, 0}, A2D_OK},
      {"10:30pm", {2026, 12, 19, 22, 30, 0}, A2D_OK},
      {"10:30 pm", {2026, 12, 19, 22, 30, 0}, A2D_OK},
      {"10:30:15", {2026, 12, 19, 10, 30, 15}, A2D_OK},
      {"12 am", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"Now", {2026, 12, 19, 13, 40, 31}, A2D_OK},
      {".", {2026, 12, 19, 13, 40, 31}, A2D_OK},
      {"Today", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"today", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"To", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"Noon", {2026, 12, 19, 12, 0, 0}, A2D_OK},
      {"Mi", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"N", {2026, 11, 1, 0, 0, 0}, A2D_OK},
      {"Ju", {2026, 6, 1, 0, 0, 0}, A2D_OK},
      {"A", {2026, 4, 1, 0, 0, 0}, A2D_OK},
      {"a", {2026, 4, 1, 0, 0, 0}, A2D_OK},
      {"t", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"311299", {2099, 12, 31, 0, 0, 0}, A2D_OK},
      {"12 BC", {-12, 1, 1, 0, 0, 0}, A2D_OK},
      {"", {2026, 12, 19, 0, 0, 0}, A2D_OK},
      {"31/02/2000", {2000, 12, 31, 0, 0, 0}, A2D_IGNORED_NUMBER},
  };
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.rc, c.rc) << '"' << c.text << '"';
    EXPECT_EQ(parsed.moment, c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(Parse(nullptr).moment, (Moment{2026, 12, 19, 0, 0, 0}));
}

TEST(TextToDate, DatesThatNoReadingGivesAreReported) {
  // Only one reading exists and it rolls over: the value is that reading's, the text no date.
  Parsed february = Parse("Feb 30th 2001");
  EXPECT_EQ(february.rc, A2D_NOT_A_DATE);
  // February 2001 has 28 days, so day 30 lands two days later, on 2 March.
  EXPECT_EQ(february.moment, (Moment{2001, 3, 2, 0, 0, 0}));
  // A day dropped at the change of calendar.
  Parsed dropped = Parse("Sep 5th 1752");
  EXPECT_EQ(dropped.rc, A2D_NOT_A_DATE);
  // The result lies 11 days before the typed day: five back to 31 August, six more to the 25th.
  EXPECT_EQ(dropped.moment, (Moment{1752, 8, 25, 0, 0, 0}));
}

TEST(TextToDate, ErrorBufferIsClearedAndStaysEmpty) {
  char error[8] = "junk";
  GuiDateValue value = 0;
  EXPECT_EQ(GuiTextToDateAt(kNow, "Feb 30th 2001", &value, "ignored", error, sizeof error),
            A2D_NOT_A_DATE);
  EXPECT_STREQ(error, "");
  char untouched[4] = "abc";
  GuiTextToDateAt(kNow, "1999", &value, nullptr, untouched, 0);
  // A size of 0 forbids even writing the terminator.
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(GuiTextToDateAt(kNow, "1999", nullptr, nullptr, nullptr, 0), A2D_OK);
}

TEST(TextToDate, HugeNumbersSaturate) {
  // A run of digits beyond every role is unusable; the other parts still count.
  Parsed parsed = Parse("5/99999999999999999999999999999");
  EXPECT_EQ(parsed.rc, A2D_OK);
  EXPECT_EQ(parsed.moment, (Moment{2026, 5, 1, 0, 0, 0}));
  // With no usable part left, the result is today at midnight, as for an empty text.
  EXPECT_EQ(Parse("99999999999999999999999999999").moment, (Moment{2026, 12, 19, 0, 0, 0}));
}

TEST(TextToDate, ManyNumbersEndWithinTheReadingBound) {
  // Twenty free numbers would allow about 6^20 readings; none of them reads back.
  std::string text = "Feb 30th";
  for (int i = 1; i <= 20; ++i) text += " " + std::to_string(i);
  EXPECT_EQ(Parse(text.c_str()).rc, A2D_NOT_A_DATE);

  std::string numbers;
  for (int i = 1; i <= 40; ++i) numbers += std::to_string(i) + " ";
  // Without the impossible 30 February a reading is found, and the numbers it cannot use are only
  // reported as ignored.
  EXPECT_EQ(Parse(numbers.c_str()).rc, A2D_IGNORED_NUMBER);
}

// Runs the first three steps in the order they depend on each other. It uses EXPECT because the
// fatal ASSERT macros work only in functions returning void.
std::unique_ptr<A2dContext> Chopped(const char* text) {
  std::unique_ptr<A2dContext> context;
  EXPECT_EQ(A2dBuildContext(context, kNow), A2D_OK);
  EXPECT_EQ(A2dChop(*context, text), A2D_OK);
  EXPECT_EQ(A2dClassify(*context), A2D_OK);
  return context;
}

// A change between digits and letters starts a new token, and a run of white space stays one
// token. A leading "+" disappears, while "5++x" keeps one.
TEST(TextToDate, ChoppingIntoTokens) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"10:30pm", {"10", ":", "30", "pm"}},
      {"  Dec 25th", {"  ", "Dec", " ", "25", "th"}},
      {"+5", {"5"}},
      {"5++x", {"5", "+", "x"}},
      {"1.2", {"1", ".", "2"}},
      {"7 \t\n8", {"7", " \t\n", "8"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Chopped(c.text)->tokenTexts, c.tokens) << c.text;
}

TEST(TextToDate, RolesOfNumbersBySize) {
  // Enough numbers that nothing narrows the roles.
  auto context = Chopped("0 1 12 13 23 24 31 32 59 60 61 9999 10000 999999 1000000");
  std::vector<LONG> masks;
  for (const A2dToken& t : context->tokens) {
    // Skipping the blanks leaves 15 masks, one for each number.
    if (t.kind != A2D_WHITE_SPACE) masks.push_back(t.mask);
  }
  // Each bit is a role, and neighbouring numbers mark its limit: 0x40 ends after 12, 0x10 after
  // 23, 0x80 after 31, 0x08 after 59, 0x04 after 60 and 0x20 after 9999. Zero lacks 0x40 and 0x80.
  std::vector<LONG> expected = {0x3C, 0xFC, 0xFC, 0xBC, 0xBC, 0xAC, 0xAC, 0x2C,
                                0x2C, 0x24, 0x20, 0x20, 0x03, 0x03, 0};
  EXPECT_EQ(masks, expected);
  EXPECT_EQ(context->tokens.back().kind, A2D_UNUSABLE);
}

// The first table entry that starts with the word wins, whatever the case, so "N" and "no" give
// November before Now or Noon, and "noo" fits only Noon. "Decembers" is longer than its keyword
// and matches nothing.
TEST(TextToDate, KeywordsMatchByPrefixInTableOrder) {
  struct Case {
    const char* word;
    LONG kind;
  } cases[] = {{"N", 11},
               {"no", 11},
               {"Now", A2D_NOW},
               {"noo", A2D_NOON},
               {"mi", A2D_MIDNIGHT},
               {"m", 3},
               {"ad", A2D_AD},
               {"B", A2D_BC},
               {"P", A2D_PM},
               {"t", A2D_SUFFIX},
               {"to", A2D_TODAY},
               {"xyz", A2D_UNUSABLE},
               {"Decembers", A2D_UNUSABLE}};
  for (const Case& c : cases) EXPECT_EQ(Chopped(c.word)->tokens.at(0).kind, c.kind) << c.word;
}

TEST(TextToDate, BlankTexts) {
  EXPECT_TRUE(A2dIsBlank(nullptr));
  EXPECT_TRUE(A2dIsBlank(""));
  EXPECT_TRUE(A2dIsBlank(" \t "));
  // A newline is not blank here, although chopping puts it into a white space token.
  EXPECT_FALSE(A2dIsBlank("\n"));
  EXPECT_FALSE(A2dIsBlank(" a"));
}

}  // namespace
