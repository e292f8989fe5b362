/*
 * Checks a string value that is either Nothing or a text, where Nothing and the empty text are
 * different states. The tests go from comparison through copying, joining and building from raw
 * memory to the functions that cut, convert and search. Through all of them runs the question
 * which edge inputs give Nothing and which give an empty text. ExpectText makes that distinction
 * for most of them, and kNothing is the shared Nothing operand.
 */
#include "gui/string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

const GuiString kNothing;

// Expect a text (not Nothing) with exactly these bytes.
void ExpectText(const GuiString& value, const char* expected) {
  // Stops before text() is compared if the value is Nothing. ASSERT leaves this helper but not the
  // calling test, which goes on with its next line.
  ASSERT_FALSE(value.isNothing()) << "expected \"" << expected << "\", got Nothing";
  EXPECT_STREQ(value.text(), expected);
}

TEST(GuiString, NothingIsDistinctFromEmpty) {
  GuiString empty("");
  EXPECT_TRUE(kNothing.isNothing());
  EXPECT_FALSE(empty.isNothing());
  EXPECT_EQ(GuiStringEqual(kNothing, empty), 0);
  EXPECT_EQ(GuiStringNotEqual(kNothing, empty), 1);
  // Nothing sorts below every text, even the empty one. The length is 0 for both, so GuiLen cannot
  // tell them apart.
  EXPECT_EQ(GuiStringLess(kNothing, empty), 1);
  EXPECT_EQ(GuiStringGreater(empty, kNothing), 1);
  EXPECT_EQ(GuiStringEqual(kNothing, GuiNothing()), 1);
  EXPECT_EQ(GuiLen(kNothing), 0);
  EXPECT_EQ(GuiLen(empty), 0);
  EXPECT_TRUE(GuiStringFromText(nullptr).isNothing());
  EXPECT_TRUE(GuiNothing().isNothing());
  EXPECT_EQ(GuiTrue(), 1);
}

// The byte 0xE9 is 233 and must sort above 'z', which is 122; compared as signed char it would be
// -23 and sort below.
TEST(GuiString, ComparisonIsUnsignedBytewise) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
      {"\xE9", "z", 1},  {"", "a", -1},      {"B", "a", -1},
  };
  for (const Case& c : cases) {
    LONG result = GuiStringCompare(c.a, c.b);
    // Reduces the result to -1, 0 or 1, because the sign is what counts and not the size of the
    // difference.
    int sign = (result > 0) - (result < 0);
    EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(GuiStringLessEqual(c.a, c.b), c.sign <= 0 ? 1 : 0);
    EXPECT_EQ(GuiStringGreaterEqual(c.a, c.b), c.sign >= 0 ? 1 : 0);
    EXPECT_EQ(GuiString(c.a) < GuiString(c.b), c.sign < 0);
    EXPECT_EQ(GuiString(c.a) == GuiString(c.b), c.sign == 0);
  }
}

TEST(GuiString, CopiesNeverShareAndAssignmentToItselfKeepsText) {
  GuiString a("path");
  GuiString b(a);
  GuiString c;
  c = a;
  // Different addresses prove that each value has a block of its own, so changing or freeing one
  // leaves the other intact.
  EXPECT_NE(a.text(), b.text());
  EXPECT_NE(a.text(), c.text());
  ExpectText(b, "path");

  GuiString& same = a;
  // The name same refers to a itself, so source and target are one block, and freeing it before
  // copying would lose the text.
  a = same;
  ExpectText(a, "path");
  GuiStringAssign(a, a);
  ExpectText(a, "path");

  // Assigning a pointer into the value's own block copies before freeing.
  GuiString d("abcdef");
  d = d.text() + 2;
  ExpectText(d, "cdef");

  GuiString moved(std::move(d));
  ExpectText(moved, "cdef");
  GuiStringAssignText(moved, nullptr);
  EXPECT_TRUE(moved.isNothing());
  GuiStringAssign(b, kNothing);
  EXPECT_TRUE(b.isNothing());
  // The destructor of c still runs at the end of the test, so the explicit call has to leave a
  // Nothing behind and not a freed pointer.
  GuiStringDestroy(c);
  EXPECT_TRUE(c.isNothing());
}

TEST(GuiString, ConcatenationAlwaysGivesText) {
  ExpectText(GuiStringConcat(kNothing, kNothing), "");
  ExpectText(GuiStringConcat("ab", kNothing), "ab");
  ExpectText(GuiStringConcat(kNothing, "cd"), "cd");
  ExpectText(GuiString("ab") + "cd", "abcd");
  GuiString s("x");
  // The right side is the very block being replaced, so its text must be read before that block is
  // freed.
  s += s;
  ExpectText(s, "xx");
}

TEST(GuiString, FromBufferStopsAtNulOrCount) {
  // The array has no terminating NUL, so the count alone ends the read. A count of 0 gives an
  // empty text, and a negative one gives Nothing.
  const char bytes[] = {'a', 'b', 'c', 'd'};
  ExpectText(GuiStringFromBuffer(bytes, 3), "abc");
  ExpectText(GuiStringFromBuffer("ab\0cd", 5), "ab");
  ExpectText(GuiStringFromBuffer(bytes, 0), "");
  EXPECT_TRUE(GuiStringFromBuffer(bytes, -1).isNothing());
}

TEST(GuiString, ViewsAndTextsOfAView) {
  const char bytes[] = {'a', 'b', 'c', 'd'};
  ExpectText(GuiString(std::string_view(bytes, 3)), "abc");
  ExpectText(GuiString(std::string_view("ab\0cd", 5)), "ab");
  // A default view has a null data pointer and still gives an empty text, unlike a null char
  // pointer, which gives Nothing.
  ExpectText(GuiString(std::string_view()), "");
  EXPECT_EQ(GuiString("abc").view(), "abc");
  EXPECT_EQ(GuiString("").view(), "");
  EXPECT_TRUE(kNothing.view().empty());
}

TEST(GuiString, AdoptCopiesAndFreesTheHeapText) {
  // Six bytes hold "owned" and its NUL. The block comes from malloc because GuiStringAdopt takes
  // it over and frees it; the test must not free it again.
  char* heap = static_cast<char*>(std::malloc(6));
  std::strcpy(heap, "owned");
  ExpectText(GuiStringAdopt(heap), "owned");
  EXPECT_TRUE(GuiStringAdopt(nullptr).isNothing());
}

TEST(GuiString, PiecesAtTheEdges) {
  // Too large a count is cut to what is there, while a negative count or start gives Nothing.
  // GuiMid may start at the length itself, so start 3 in "abc" gives "" and start 4 gives Nothing.
  // GuiChr(321) is "A" because 321 - 256 is 65.
  struct Case {
    const char* name;
    GuiString result;
    const char* expected;  // null: Nothing
  } cases[] = {
      {"Left beyond length", GuiLeft("abc", 5), "abc"},
      {"Left zero", GuiLeft("abc", 0), ""},
      {"Left negative", GuiLeft("abc", -1), nullptr},
      {"Left of Nothing", GuiLeft(kNothing, 1), nullptr},
      {"Right", GuiRight("abc", 2), "bc"},
      {"Right beyond length", GuiRight("abc", 9), "abc"},
      {"Right negative", GuiRight("abc", -2), nullptr},
      {"Mid at end", GuiMid("abc", 3, 2), ""},
      {"Mid beyond end", GuiMid("abc", 4, 1), nullptr},
      {"Mid cut to rest", GuiMid("abc", 1, 10), "bc"},
      {"Mid first", GuiMid("abc", 0, 1), "a"},
      {"Mid negative start", GuiMid("abc", -1, 1), nullptr},
      {"Mid negative count", GuiMid("abc", 0, -1), nullptr},
      {"Mid of Nothing", GuiMid(kNothing, 0, 0), nullptr},
      {"Trim", GuiTrim("  a b  "), "a b"},
      {"Trim blanks only", GuiTrim("   "), ""},
      {"Trim keeps tab", GuiTrim("\ta "), "\ta"},
      {"Trim of Nothing", GuiTrim(kNothing), nullptr},
      {"RTrim", GuiRTrim("  a  "), "  a"},
      {"RTrim of Nothing", GuiRTrim(kNothing), nullptr},
      {"UCase", GuiUCase("aBc1-z"), "ABC1-Z"},
      {"UCase of Nothing", GuiUCase(kNothing), nullptr},
      {"Chr", GuiChr(65), "A"},
      {"Chr low 8 bits", GuiChr(321), "A"},
      {"Chr zero", GuiChr(0), ""},
      {"Str negative", GuiStr(-42), "-42"},
      {"Str positive", GuiStr(7), "7"},
      {"Str extremes", GuiStr(static_cast<LONG>(-2147483647 - 1)), "-2147483648"},
      {"Str 16-bit", GuiStr(static_cast<SHORT>(-32768)), "-32768"},
      {"Repeat", GuiRepeatChar("xy", 3), "xxx"},
      {"Repeat zero", GuiRepeatChar("x", 0), ""},
      {"Repeat negative", GuiRepeatChar("x", -5), ""},
      {"Repeat of empty", GuiRepeatChar("", 4), ""},
      {"Repeat of Nothing", GuiRepeatChar(kNothing, 3), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing has to be sorted out first, since ExpectText needs a real text to compare with.
    if (c.expected == nullptr)
      EXPECT_TRUE(c.result.isNothing());
    else
      ExpectText(c.result, c.expected);
  }
}

TEST(GuiString, InStrAndAsc) {
  EXPECT_EQ(GuiInStr("abcabc", "c", 0), 2);
  EXPECT_EQ(GuiInStr("abcabc", "c", 3), 5);
  EXPECT_EQ(GuiInStr("abcabc", "abc", 3), 3);
  // The second "abc" begins at 3, so a search from 4 misses it.
  EXPECT_EQ(GuiInStr("abcabc", "abc", 4), -1);
  EXPECT_EQ(GuiInStr("abc", "abcd", 0), -1);
  // An empty pattern is found at the start position itself, up to and including the length 3; from
  // 4 on there is no match.
  EXPECT_EQ(GuiInStr("abc", "", 1), 1);
  EXPECT_EQ(GuiInStr("abc", "", 3), 3);
  EXPECT_EQ(GuiInStr("abc", "", 4), -1);
  EXPECT_EQ(GuiInStr(kNothing, "a", 0), -1);
  EXPECT_EQ(GuiInStr("a", kNothing, 0), -1);
  EXPECT_EQ(GuiInStr("abc", "a", -1), -1);

  // The byte is read as unsigned, giving 233 and not -23.
  EXPECT_EQ(GuiAsc("\xE9x"), 233);
  EXPECT_EQ(GuiAsc(""), 0);
  EXPECT_EQ(GuiAsc(kNothing), 0);
}

TEST(GuiString, ArgumentsAreNeverChanged) {
  GuiString s("  Mixed  ");
  (void)GuiUCase(s);
  (void)GuiTrim(s);
  (void)GuiLeft(s, 2);
  ExpectText(s, "  Mixed  ");
}

}  // namespace
