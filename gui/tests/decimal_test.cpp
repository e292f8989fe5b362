/*
 * Checks decimal numbers of arbitrary length: parsing, copying, arithmetic, comparison, rounding
 * and conversion, together with the runtime error reports that failing operations make. Most
 * values go in as text and are read back through TextOf, so a case passes through parser and
 * formatter as well as the operation under test. Tests that expect errors use the Reports fixture,
 * which puts its own reporter and diagnostic sink in place, collects what they receive in two
 * lists and restores the previous ones afterwards.
 */
#include "gui/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "gui/diagnostics.h"
#include "gui/runtime_error.h"

namespace {

std::string TextOf(const GuiDecimal& d) {
  // The text is handed over as a heap block, which GuiHeapText frees once it has been copied into
  // the result.
  GuiHeapText text(GuiDecimalText(d));
  return text ? text.get() : "<null>";
}

std::string DigitsOf(const GuiDecimal& d) {
  // The length comes from lTotal, so no terminator is needed after the digits.
  return d.pDigits ? std::string(d.pDigits, d.lTotal) : std::string();
}

// Records the runtime error reports and the diagnostic lines of one test.
class Reports : public ::testing::Test {
 protected:
  // Static because the two lambdas in SetUp capture nothing and can reach only static data. The
  // lists therefore outlive a single test and are cleared before each.
  static inline std::vector<std::string> reports;
  static inline std::vector<std::string> lines;

  void SetUp() override {
    reports.clear();
    lines.clear();
    // The setter returns the reporter it replaces, which TearDown needs to put it back.
    previousReporter = GuiSetRuntimeErrorReporter([](const char* title, const char* text) {
      reports.push_back(std::string(title) + "|" + text);
    });
    previousSink = GuiSetDiagnosticSink([](const char* line) { lines.push_back(line); });
  }
  void TearDown() override {
    GuiSetRuntimeErrorReporter(previousReporter);
    GuiSetDiagnosticSink(previousSink);
  }

 private:
  GuiRuntimeErrorReporter previousReporter = nullptr;
  GuiDiagnosticSink previousSink = nullptr;
};

using DecimalReports = Reports;

// Leading spaces are skipped but a tab is not, and a sign must stand directly before the number.
// Reading stops at the first character that does not fit: "1.2.3" gives 1.2, and "1.5e-1.5" takes
// the exponent -1 and gives 0.15. An "E" without digits is ignored. Zero stays zero under a huge
// exponent, as there is nothing to shift.
TEST(GuiDecimal, ParseForms) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  -012.3400", "-12.34"},
      {"-0", "0"},
      {"007", "7"},
      {"0.50", "0.5"},
      {"1e+3", "1000"},
      {"1E", "1"},
      {"1.5E2", "150"},
      {"5e-3", "0.005"},
      {"1.2.3", "1.2"},
      {"12abc", "12"},
      {"", "0"},
      {".5", "0.5"},
      {"+7", "7"},
      {"0.000", "0"},
      {"1.25e1", "12.5"},
      {"123e-5", "0.00123"},
      {"1.5e-1.5", "0.15"},
      {"\t5", "0"},
      {"- 5", "0"},
      {"0e99999999999", "0"},
      {"5.12", "5.12"},
      {"100", "100"},
      {"0.0010", "0.001"},
      {"12345678901234567890.5", "12345678901234567890.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(GuiDecimalParse(c.text)), c.expected) << c.text;
  EXPECT_EQ(TextOf(GuiDecimalParse(nullptr)), "0");
}

TEST(GuiDecimal, NormalisedFields) {
  GuiDecimal d = GuiDecimalParse("  -012.3400");
  EXPECT_EQ(d.lSign, -1);
  // 12.34 is stored as 4 digits in all, 2 of them decimals; the outer zeros of the input are
  // dropped.
  EXPECT_EQ(d.lTotal, 4);
  EXPECT_EQ(d.lDec, 2);
  EXPECT_EQ(DigitsOf(d), "4321");  // least significant first
  EXPECT_GE(d.lAlloc, 10);

  GuiDecimal zero = GuiDecimalParse("-0.00");
  // Zero has a single normalised form, with sign 1 and no digits, so "-0.00" loses its minus.
  EXPECT_EQ(zero.lSign, 1);
  EXPECT_EQ(zero.lTotal, 0);
  EXPECT_EQ(zero.lDec, 0);

  GuiDecimal empty;
  EXPECT_EQ(empty.lAlloc, 0);
  EXPECT_EQ(empty.pDigits, nullptr);
  EXPECT_EQ(TextOf(empty), "0");
}

TEST(GuiDecimal, CopiesOwnTheirDigits) {
  GuiDecimal a("123.45");
  GuiDecimal b = GuiDecimalCopy(a);
  // Each copy needs its own digit block, or changing b below would also change a.
  EXPECT_NE(a.pDigits, b.pDigits);
  EXPECT_EQ(a.lAlloc, b.lAlloc);
  EXPECT_EQ(TextOf(b), "123.45");
  // A self-assignment must not free the digits before they are copied.
  GuiDecimalAssign(a, a);
  EXPECT_EQ(TextOf(a), "123.45");
  GuiDecimalAssignText(b, "-9");
  EXPECT_EQ(TextOf(a), "123.45");
  EXPECT_EQ(TextOf(b), "-9");
  GuiDecimal moved(std::move(b));
  EXPECT_EQ(TextOf(moved), "-9");
  // A destroyed value stays usable and reads as zero.
  GuiDecimalDestroy(moved);
  EXPECT_EQ(TextOf(moved), "0");
}

// Operands are lined up at the decimal point, not at their last digit. The cases include a carry
// that adds a digit (999 + 1), a borrow through several zeros (1000 - 0.001) and numbers of 30
// digits, which a double could not hold exactly.
TEST(GuiDecimal, AddAndSubtractWithSignsAndFractions) {
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
  } cases[] = {
      {"-3", "3", "0", "-6"},
      {"1.5", "2.25", "3.75", "-0.75"},
      {"99.99", "0.01", "100", "99.98"},
      {"-1.5", "-2.25", "-3.75", "0.75"},
      {"0", "0", "0", "0"},
      {"0", "-7.5", "-7.5", "7.5"},
      {"0.001", "-0.001", "0", "0.002"},
      {"-10", "0.5", "-9.5", "-10.5"},
      {"999", "1", "1000", "998"},
      {"1000", "0.001", "1000.001", "999.999"},
      {"123456789012345678901234567890", "1", "123456789012345678901234567891",
       "123456789012345678901234567889"},
  };
  for (const Case& c : cases) {
    GuiDecimal a(c.a), b(c.b);
    EXPECT_EQ(TextOf(GuiDecimalAdd(a, b)), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(TextOf(GuiDecimalSub(a, b)), c.difference) << c.a << " - " << c.b;
    EXPECT_EQ(TextOf(a + b), c.sum);
    EXPECT_EQ(TextOf(a - b), c.difference);
  }
  GuiDecimal zero = GuiDecimalAdd(GuiDecimal("-3"), GuiDecimal("3"));
  EXPECT_EQ(zero.lSign, 1);
  EXPECT_EQ(zero.lTotal, 0);
}

// Values compare by place, not by their count of digits, so 5.2 is greater than 5.12. For negative
// numbers the order turns round.
TEST(GuiDecimal, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"5.2", "5.12", 1},
      {"-5.2", "-5.12", -1},
      {"10", "9.99", 1},
      {"-1", "0", -1},
      {"0", "-0", 0},
      {"1.10", "1.1", 0},
      {"0.5", "0.05", 1},
      {"-0.5", "0.05", -1},
      {"12345678901234567890", "12345678901234567891", -1},
      {"7", "7", 0},
  };
  for (const Case& c : cases) {
    GuiDecimal a(c.a), b(c.b);
    LONG result = GuiDecimalCompare(a, b);
    // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1 first.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(GuiDecimalEqual(a, b), c.sign == 0 ? 1 : 0);
    EXPECT_EQ(GuiDecimalNotEqual(a, b), c.sign != 0 ? 1 : 0);
    EXPECT_EQ(GuiDecimalLess(a, b), c.sign < 0 ? 1 : 0);
    EXPECT_EQ(GuiDecimalGreater(a, b), c.sign > 0 ? 1 : 0);
    EXPECT_EQ(GuiDecimalGreaterEqual(a, b), c.sign >= 0 ? 1 : 0);
    EXPECT_EQ(a <= b, c.sign <= 0);
  }
}

// Rounding keeps the places asked for, so 0.96 to 1 place gives "1.0" and 9.995 to 2 places
// carries into a new digit as "10.00". Asking for more places than there are, or for a negative
// number, leaves the value as it is.
TEST(GuiDecimal, RoundingHalfAwayFromZero) {
  struct Case {
    const char* value;
    LONG places;
    const char* expected;
  } cases[] = {
      {"2.345", 2, "2.35"}, {"2.344", 2, "2.34"},  {"-2.345", 2, "-2.35"}, {"0.5", 0, "1"},
      {"0.96", 1, "1.0"},   {"9.995", 2, "10.00"}, {"1.2", 5, "1.2"},      {"1.25", -1, "1.25"},
      {"0.004", 2, "0.00"}, {"0.05", 1, "0.1"},    {"7", 0, "7"},
  };
  for (const Case& c : cases) {
    GuiDecimal d(c.value);
    GuiDecimalRound(d, c.places);
    EXPECT_EQ(TextOf(d), c.expected) << c.value << " to " << c.places;
  }
}

TEST(GuiDecimal, RoundedValuesCompareByValue) {
  // Rounding leaves zeros that a normalised value would not have; they do not change the value.
  GuiDecimal one("0.96");
  GuiDecimalRound(one, 1);
  EXPECT_EQ(GuiDecimalCompare(one, GuiDecimal("1")), 0);
  GuiDecimal negativeZero("-0.004");
  GuiDecimalRound(negativeZero, 2);
  // The minus survives rounding to zero in the text, yet the comparison below treats the value as
  // equal to zero.
  EXPECT_EQ(TextOf(negativeZero), "-0.00");
  EXPECT_EQ(GuiDecimalCompare(negativeZero, GuiDecimal()), 0);
  // The sum of 1.0 and 0.5 prints as 1.5, so the extra zero does no harm in later arithmetic.
  EXPECT_EQ(TextOf(GuiDecimalAdd(one, GuiDecimal("0.5"))), "1.5");
}

TEST(GuiDecimal, Conversions) {
  // Conversion cuts the fraction off toward zero, and values beyond the range stop at its nearest
  // end.
  EXPECT_EQ(GuiDecimalToLong(GuiDecimal("-12.7")), -12);
  EXPECT_EQ(GuiDecimalToLong(GuiDecimal("99999999999")), INT32_MAX);
  EXPECT_EQ(GuiDecimalToLong(GuiDecimal("-99999999999999999999999")), INT32_MIN);
  // This conversion keeps the low 16 bits instead of stopping at a limit: 70000 - 65536 = 4464.
  EXPECT_EQ(GuiDecimalToInt(GuiDecimal("70000")), 4464);
  EXPECT_EQ(GuiDecimalToInt(GuiDecimal("-3.9")), -3);
  EXPECT_DOUBLE_EQ(GuiDecimalToDouble(GuiDecimal("5.12")), 5.12);
  EXPECT_DOUBLE_EQ(GuiDecimalToDouble(GuiDecimal("-0.005")), -0.005);

  EXPECT_EQ(TextOf(GuiDecimalFromInt(-42)), "-42");
  // The smallest value is a special case, because its magnitude does not fit a positive 32-bit
  // integer.
  EXPECT_EQ(TextOf(GuiDecimalFromInt(INT32_MIN)), "-2147483648");
  EXPECT_EQ(TextOf(GuiDecimalFromDouble(5.12)), "5.12");
  // 1234567 becomes 1.23457 times 10 to the 6th, so the last digit is lost.
  EXPECT_EQ(TextOf(GuiDecimalFromDouble(1234567.0)), "1234570");  // six significant digits
  EXPECT_EQ(TextOf(GuiDecimalFromDouble(std::nan(""))), "0");
  EXPECT_EQ(GuiStringText(GuiDecimalString(GuiDecimal("-1.50"))), std::string("-1.5"));
}

TEST(GuiDecimal, FixAndMod) {
  EXPECT_EQ(GuiFix(-2.7), -2.0);
  EXPECT_EQ(GuiFix(2.7), 2.0);
  // The remainder takes the sign of the first operand: -7 = 3 * -2 - 1.
  EXPECT_EQ(GuiMod(-7, 3), -1);
  EXPECT_EQ(GuiMod(7, -3), 1);
  // The quotient would overflow and the % operator is undefined for this pair, so the result 0
  // needs its own handling.
  EXPECT_EQ(GuiMod(INT32_MIN, -1), 0);
}

// TEST_F takes the suite name from the fixture's name, so the alias lists these tests under
// decimals while they share the Reports class.
TEST_F(DecimalReports, ModByZeroReportsDivideByZero) {
  EXPECT_EQ(GuiMod(5, 0), 0);
  // The reporter returns here, so the call goes on and gives 0.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "Runtime Error|ErrCode: 00000002\nSubCode: 00000000 \nCause: Divide by zero.");
}

TEST_F(DecimalReports, DigitsBeyondTheLimitReportOutOfMemory) {
  // The exponent would need more digits than a decimal may hold: the number stays as read.
  GuiDecimal scaled("1.5e99999999999");
  EXPECT_EQ(TextOf(scaled), "1.5");
  GuiDecimal small("2e-99999999999");
  EXPECT_EQ(TextOf(small), "2");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0],
            "Runtime Error|ErrCode: 00000001\nSubCode: 00000000 \nCause: Out of memory.");

  // A long number within the limit is exact.
  std::string digits(5000, '9');
  GuiDecimal big(digits.c_str());
  EXPECT_EQ(TextOf(GuiDecimalAdd(big, GuiDecimal("1"))), "1" + std::string(5000, '0'));
  EXPECT_EQ(reports.size(), 2u);
}

// Codes print as eight hexadecimal digits, so -1 shows as FFFFFFFF. A detail goes in parentheses
// after the subcode; a null or empty one leaves only the space before the line break. Codes
// outside the known causes, such as 8 and -1, give "Unknown error."
TEST_F(Reports, RuntimeErrorTextsAndDefaultReporter) {
  char text[512];
  struct Case {
    LONG code;
    LONG subCode;
    const char* detail;
    const char* expected;
  } cases[] = {
      {4, 0, nullptr, "ErrCode: 00000004\nSubCode: 00000000 \nCause: Window not created."},
      {4, 0, "x", "ErrCode: 00000004\nSubCode: 00000000 (x)\nCause: Window not created."},
      {8, 0, nullptr, "ErrCode: 00000008\nSubCode: 00000000 \nCause: Unknown error."},
      {-1, 0, "", "ErrCode: FFFFFFFF\nSubCode: 00000000 \nCause: Unknown error."},
      {0, 0x1234ABCD, nullptr, "ErrCode: 00000000\nSubCode: 1234ABCD \nCause: No Error."},
      {7, 1, nullptr, "ErrCode: 00000007\nSubCode: 00000001 \nCause: Thread not started."},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(GuiRuntimeErrorFormat(text, sizeof text, c.code, c.subCode, c.detail), c.expected);
  EXPECT_STREQ(GuiRuntimeErrorCause(3), "Window load failed");
  EXPECT_STREQ(GuiRuntimeErrorCause(5), "Recursive event loop");
  EXPECT_STREQ(GuiRuntimeErrorCause(6), "Thread already started");

  // The default reporter writes the title and the text's lines to the diagnostics sink.
  GuiSetRuntimeErrorReporter(nullptr);
  EXPECT_EQ(GuiRuntimeError(1, 0, nullptr), 0);
  // The text is split at its line breaks, so each line reaches the sink in a call of its own.
  std::vector<std::string> expected = {"Runtime Error", "ErrCode: 00000001", "SubCode: 00000000 ",
                                       "Cause: Out of memory."};
  EXPECT_EQ(lines, expected);
}

}  // namespace
