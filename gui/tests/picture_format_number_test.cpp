#include <gtest/gtest.h>

#include <string>

#include "gui/picture_format.h"

namespace {

// Lays out a number and takes over the result; "<null>" when none came back.
std::string Format(const char* picture, LONG kind, long double value, BOOL absent = FALSE,
                   LONG maxLength = 0) {
  char* out = nullptr;
  LONG rc = GuiFormat(&out, maxLength, picture, kind, value, absent);
  EXPECT_EQ(rc, GUIFMT_OK) << picture;
  GuiHeapText owned(out);
  return owned ? owned.get() : "<null>";
}

std::string FormatDecimal(const char* picture, const char* value, BOOL absent = FALSE) {
  char* out = nullptr;
  LONG rc = GuiFormat(&out, 0, picture, GuiDecimal(value), absent);
  EXPECT_EQ(rc, GUIFMT_OK) << picture;
  GuiHeapText owned(out);
  return owned ? owned.get() : "<null>";
}

struct NumberCase {
  const char* picture;
  long double value;
  const char* expected;
};

TEST(PictureNumber, PlaceholdersRoundingGroupingAndSigns) {
  const NumberCase cases[] = {
      {"#,##0.00", 1234567.891L, "1,234,567.89"},
      {"#,##0.00", -1234.5L, "-1,234.50"},
      {"0.00", 3.14159L, "3.14"},
      {"#.##", 0.5L, "0.50"},
      {"0.0", 9.96L, "10.0"},
      {"0.", 5.7L, "6"},
      {"000", 5, "005"},
      {"0,000", 5, "0,005"},
      {"0,000,000", 5, "0,000,005"},
      {"#,##0", 5, "5"},
      {"#,##0", 1234, "1,234"},
      {"@@@", 5, "  5"},
      {"#", 0, "0"},
      {"0 dp 00", 3.14159L, "314"},
      {"0.00.0", 1.5L, "1.500"},  // only the first point writes
      {"'$'0", -5, "$-5"},
      {"+0", 5, "+5"},
      {"+0", -5, "-5"},
      {"-0", 5, "5"},
      {"0-", -5, "5-"},  // a sign code suppresses the automatic minus
      {"0.00", -0.001L, "-0.00"},
      {".00", 12.5L, "12.50"},  // integer digits no placeholder took go in front
      {"@@'/'@@'/'@@!", 940315, "94/03/15"},
      {"@@'/'@@'/'@@!", 50315, " 5/03/15"},
      {"(0)", 7, "(7)"},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(Format(c.picture, GUIFMT_KIND_NUMBER, c.value), c.expected) << c.picture;
}

TEST(PictureNumber, Exponents) {
  const NumberCase cases[] = {
      {"0.00E+", 12345, "1.23E+04"},
      {"0.00E-", 0.00012345L, "1.23E-04"},
      {"0.00e+", 12345, "1.23e+04"},
      {"0.0e-", -12345, "-1.2e+04"},
      {"", 1e20L, "1e+20"},
      // Too large for the fixed-point print: the general form, its exponent added at the end.
      {"0.00", 1e400L, "1.00e+400"},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(Format(c.picture, GUIFMT_KIND_NUMBER, c.value), c.expected) << c.picture;
}

TEST(PictureNumber, SectionsForNegativeZeroAndAbsent) {
  struct Case {
    const char* picture;
    long double value;
    BOOL absent;
    const char* expected;
  } cases[] = {
      {"#,##0;(#,##0)", -1234, FALSE, "(1,234)"},
      {"0.00;-0.00;'Zero'", 0, FALSE, "Zero"},
      {"0;(0);'zero';'none'", 5, FALSE, "5"},
      {"0;(0);'zero';'none'", -5, FALSE, "(5)"},
      {"0;(0);'zero';'none'", 0, FALSE, "zero"},
      {"0;(0);'zero';'none'", 5, TRUE, "none"},
      {"0.00;(0.00)", 0, FALSE, "0.00"},  // no zero section: the first one
      {"0.00", -2.5L, FALSE, "-2.50"},    // no negative section: the first, with a minus
      {"0.00", 7, TRUE, ""},              // no absent section: an empty text
      {"0;0;0;0.00", 7, TRUE, "0.00"},    // an absent value counts as 0
      {"0;'neg'", __builtin_nanl(""), FALSE, "neg"},  // not-a-number takes the negative section
      {";(0)", 5, FALSE, "5"},  // an empty first section prints the value plainly
      {"", -1234.5L, FALSE, "-1234.5"},
      {"", 3, TRUE, ""},
      {"0;(0);'zero';'none';'ignored'", 5, TRUE, "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.picture, GUIFMT_KIND_NUMBER, c.value, c.absent), c.expected) << c.picture;
}

TEST(PictureNumber, KindsPrintSectionsWithoutNumberCodes) {
  EXPECT_EQ(Format("", 3, 2.6L), "3");
  EXPECT_EQ(Format("", 4, -2.4L), "-2");
  EXPECT_EQ(Format("", 5, 0.25L), "0.25");
  EXPECT_EQ(Format("", 9, 1.5L), "1.5");        // an unknown kind prints generally
  EXPECT_EQ(Format(";'x'", 9, -1.5L), "-1.5");  // ... and uses the value section only
  // A literal-only section: the integer digits go in front, the fraction is dropped.
  EXPECT_EQ(Format("' units'", GUIFMT_KIND_NUMBER, 12.5L), "12 units");
}

TEST(PictureNumber, DecimalsKeepTheirDigits) {
  EXPECT_EQ(FormatDecimal("#,##0.00", "1234567.891"), "1,234,567.89");
  EXPECT_EQ(FormatDecimal("0.00", "12345678901234567890.125"), "12345678901234567890.13");
  EXPECT_EQ(FormatDecimal("0.0000", "1.5"), "1.5000");
  EXPECT_EQ(FormatDecimal("0.00;(0.00)", "-0.5"), "(0.50)");
  EXPECT_EQ(FormatDecimal("0;(0);'zero'", "0"), "zero");
  EXPECT_EQ(FormatDecimal("0;(0);'zero';'none'", "12", TRUE), "none");
  EXPECT_EQ(FormatDecimal("", "-12.345"), "-12.345");
  EXPECT_EQ(FormatDecimal("0.00", std::string(600, '7').c_str()), "");  // overflows
  char* out = nullptr;
  ASSERT_EQ(GuiFormat(&out, 0, "0.0", GUIFMT_KIND_DECIMAL, 2.25L, FALSE), GUIFMT_OK);
  GuiHeapText owned(out);
  EXPECT_STREQ(owned.get(), "2.3");
}

TEST(PictureNumber, MaximumLengthAndOverflow) {
  EXPECT_EQ(Format("0.00", GUIFMT_KIND_NUMBER, 12.34L, FALSE, 4), "####");
  EXPECT_EQ(Format("0.00", GUIFMT_KIND_NUMBER, 12.34L, FALSE, 5), "12.34");
  EXPECT_EQ(Format("0.00", GUIFMT_KIND_NUMBER, 12.34L, FALSE, 0), "12.34");
  // More placeholders than the buffer holds overflow: a row of "#" as long as the maximum.
  std::string wide(600, '0');
  EXPECT_EQ(Format(wide.c_str(), GUIFMT_KIND_NUMBER, 1, FALSE, 3), "###");
  EXPECT_EQ(Format(wide.c_str(), GUIFMT_KIND_NUMBER, 1, FALSE, 0), "");
  EXPECT_EQ(Format(("0." + wide).c_str(), GUIFMT_KIND_NUMBER, 1, FALSE, 600),
            std::string(512, '#'));
  // 500 placeholders fit.
  EXPECT_EQ(Format(std::string(500, '0').c_str(), GUIFMT_KIND_NUMBER, 1).size(), 500u);
}

TEST(PictureNumber, BadArgumentsGiveACodeAndNoText) {
  char* out = reinterpret_cast<char*>(1);
  EXPECT_EQ(GuiFormat(&out, -1, "0", GUIFMT_KIND_NUMBER, 1, FALSE), GUIFMT_BADARGUMENT);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(GuiFormat(nullptr, 0, "0", GUIFMT_KIND_NUMBER, 1, FALSE), GUIFMT_BADARGUMENT);
  EXPECT_TRUE(GuiFormatNumberText("0", -1, "5").isNothing());
}

TEST(PictureNumber, NumberTextEntryPoint) {
  struct Case {
    const char* picture;
    GuiString text;
    const char* expected;
  } cases[] = {
      {"0.00", "12abc", "12abc"},  // not wholly a number: unchanged
      {"0.00", "3.14159", "3.14"},
      {"0.00", " 2", "2.00"},
      {"0.00", "2 ", "2 "},
      {"0;0;0;'none'", "", "none"},
      {"0;0;0;'none'", GuiString(), "none"},
      {"@@'/'@@'/'@@!", "940315", "94/03/15"},
      {"", "1e3", "1000"},
  };
  for (const auto& c : cases) {
    GuiString result = GuiFormatNumberText(c.picture, 256, c.text);
    ASSERT_FALSE(result.isNothing()) << c.picture;
    EXPECT_STREQ(result.text(), c.expected) << c.picture;
  }
}

}  // namespace
