// Entry masks: laying values into masks, collecting them back, typing, Delete and Backspace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/entry_mask.h"

namespace {

// Runs the entry mask functions on states built by hand and compares the display, the caret and
// the answer code. Rendering lays a value into the display, collecting reads it back out, and
// typing or deleting edits the display in place, with the prompt marking open positions.
// Selections count display positions, which differ from mask offsets once a mask holds escape
// pairs. Tables of rows feed the render and edit tests, while plain tests cover the size limit,
// the position helpers and the character classes.
GuiMaskState State(const char* mask, const char* display, LONG start, LONG end, CHAR prompt = '_') {
  GuiMaskState s;
  s.mask = mask;
  std::strncpy(s.display, display, GuiMaskMaxPositions);
  s.prompt = prompt;
  s.selStart = start;
  s.selEnd = end;
  return s;
}

// The caret is expected at the first placeholder after the last character laid, or at the end of
// the display if none is left. The collected text drops literals and open prompts, so "(555)
// 123-4___" gives "5551234".
struct RenderCase {
  const char* mask;
  const char* value;
  const char* display;
  LONG caret;
  const char* collected;
};

// Instantiating with the prefix "Cases" names this suite Cases/MaskRender, so the plain tests
// under MaskRender below do not clash with its fixture.
class MaskRender : public testing::TestWithParam<RenderCase> {};

TEST_P(MaskRender, LaysTheValueAndCollectsItBack) {
  const RenderCase& c = GetParam();
  GuiMaskState s = State(c.mask, "", 0, 0);
  s.value = c.value;
  EXPECT_EQ(GuiMaskRender(s), GUIMASK_OK);
  EXPECT_STREQ(s.display, c.display);
  EXPECT_EQ(s.selStart, c.caret);
  EXPECT_EQ(s.selEnd, c.caret);
  EXPECT_STREQ(GuiMaskValue(s), c.collected);
}

// A value character that does not fit is dropped and the next one is tried at the same
// placeholder. For "#&A?" with "a1!b2c", "a" fails at "#", then "1", "!" and "b" are laid, "2"
// fails at "?" and "c" fills it, giving "1!bc".
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskRender,
    testing::Values(RenderCase{"(###) ###-####", "5551234", "(555) 123-4___", 11, "5551234"},
                    RenderCase{"##", "1x2", "12", 2, "12"},           // a misfit is skipped
                    RenderCase{"\\####", "12", "#12_", 3, "12"},      // escaped "#"
                    RenderCase{"#&A?", "a1!b2c", "1!bc", 4, "1!bc"},  // each class
                    RenderCase{"#A?", ".Zz", ".Zz", 3, ".Zz"},
                    RenderCase{"?A#", "12", "___", 0, ""},        // the value runs out at "?"
                    RenderCase{"##", "12345", "12", 2, "12"},     // longer value
                    RenderCase{"##-##", "1", "1_-__", 1, "1"},    // shorter value
                    RenderCase{"##-##", "12", "12-__", 3, "12"},  // caret skips "-"
                    RenderCase{"(##)", "", "(__)", 1, ""},
                    RenderCase{"ab", "1", "ab", 2, ""},          // literals only
                    RenderCase{"#\\", "1", "1\\", 2, "1"},       // lone "\" at the end
                    RenderCase{"###", "1_3", "1_3", 3, "13"}));  // prompt in the value

TEST(MaskRender, NothingRendersAsEmptyAndTheEscapedPlaceholderIsNeverCollected) {
  GuiMaskState s = State("\\#\\&#", "", 0, 0);
  EXPECT_EQ(GuiMaskRender(s), GUIMASK_OK);
  EXPECT_STREQ(s.display, "#&_");
  EXPECT_EQ(s.selStart, 2);
  // Only the mask tells literals from input: the first "#" on the display is an escaped literal
  // and is left out, while the 7 stands at a real placeholder.
  std::strcpy(s.display, "#&7");
  EXPECT_STREQ(GuiMaskValue(s), "7");
}

TEST(MaskRender, MasksBeyondTheDisplayLimitAreRefusedWhole) {
  const std::string fits(size_t(GuiMaskMaxPositions), '#');
  GuiMaskState s = State(fits.c_str(), "", 0, 0);
  s.value = "12";
  EXPECT_EQ(GuiMaskRender(s), GUIMASK_OK);
  EXPECT_EQ(std::strlen(s.display), size_t(GuiMaskMaxPositions));
  // Escape pairs count as one position, so this long mask still fits.
  std::string escaped;
  // The mask text is twice GuiMaskMaxPositions long, which shows that the limit applies to display
  // positions and not to mask characters.
  for (LONG i = 0; i < GuiMaskMaxPositions; ++i) escaped += "\\-";
  EXPECT_EQ(GuiMaskDisplayLength(escaped.c_str()), GuiMaskMaxPositions);

  const std::string tooLong = fits + "#";
  GuiMaskState big = State(tooLong.c_str(), "", 0, 0);
  big.value = "12";
  // One position too many refuses the whole mask instead of cutting it: the display stays empty
  // and nothing is collected, although a value was given.
  EXPECT_EQ(GuiMaskRender(big), GUIMASK_REFUSED);
  EXPECT_STREQ(big.display, "");
  EXPECT_STREQ(GuiMaskValue(big), "");
  big.current = '1';
  // Edits have to check the limit themselves, since they can be called on a state whose render was
  // refused.
  EXPECT_EQ(GuiMaskInsert(big), GUIMASK_REFUSED);
  EXPECT_EQ(GuiMaskDelete(big, false), GUIMASK_REFUSED);
}

TEST(MaskPositions, EscapePairsCountAsOneDisplayPosition) {
  // Offsets 0 and 1 are an escaped "#", 2 is a placeholder, 3 is "-", and 4 and 5 are another
  // escaped "#". Six mask characters thus make four display positions, and position 3 maps back to
  // offset 4, the backslash of its pair.
  const char* mask = "\\##-\\#";
  EXPECT_EQ(GuiMaskDisplayLength(mask), 4);
  EXPECT_EQ(GuiMaskDisplayPosition(mask, 2), 1);
  EXPECT_EQ(GuiMaskDisplayPosition(mask, 6), 4);
  EXPECT_EQ(GuiMaskMaskPosition(mask, 1), 2);
  EXPECT_EQ(GuiMaskMaskPosition(mask, 3), 4);
  EXPECT_EQ(GuiMaskNextPlaceholder(mask, 0), 2);  // the escaped "#" is stepped over
  EXPECT_EQ(GuiMaskNextPlaceholder(mask, 3), 6);  // none left: the end of the mask
}

TEST(MaskFits, EachClassTakesItsCharactersAndTheExemptOne) {
  struct Case {
    CHAR mask, c;
    bool fits;
  };
  // "#" also takes a point, "&" takes a space, and "?" refuses a letter outside ASCII. A literal
  // such as "x" accepts no typed character, not even itself.
  const Case cases[] = {{'#', '0', true},    {'#', '9', true}, {'#', '.', true},  {'#', 'a', false},
                        {'&', '~', true},    {'&', ' ', true}, {'A', 'z', true},  {'A', '5', true},
                        {'A', '-', false},   {'?', 'Q', true}, {'?', '1', false}, {'x', 'x', false},
                        {'?', '\xE4', false}};
  for (const Case& c : cases)
    EXPECT_EQ(GuiMaskFits(c.mask, c.c, '_'), c.fits) << c.mask << " " << c.c;
  EXPECT_TRUE(GuiMaskFits('#', '_', '_'));
  // The zero character passes even at a literal, where "x" at "x" above does not.
  EXPECT_TRUE(GuiMaskFits('-', '\0', '_'));
}

// The answer is 0 when the edit was made; in the rows with another answer the display must come
// out unchanged. A caret of -1 means that the row does not check it.
struct EditCase {
  const char* mask;
  const char* display;
  LONG start, end;
  CHAR typed;  // 0: Delete, '\b': Backspace, else typed
  LONG answer;
  const char* after;
  LONG caret;
};

class MaskEdit : public testing::TestWithParam<EditCase> {};

TEST_P(MaskEdit, TypesAndDeletes) {
  const EditCase& c = GetParam();
  GuiMaskState s = State(c.mask, c.display, c.start, c.end);
  LONG answer;
  if (c.typed == 0 || c.typed == '\b') {
    answer = GuiMaskDeleteRange(s, c.typed == '\b');
  } else {
    // Insert takes the typed character from the state, so it has to be set before the call.
    s.current = c.typed;
    answer = GuiMaskInsert(s);
  }
  EXPECT_EQ(answer, c.answer);
  EXPECT_STREQ(s.display, c.after);
  if (c.caret >= 0) {
    EXPECT_EQ(s.selStart, c.caret);
    EXPECT_EQ(s.selEnd, c.caret);
  }
}

// Typing at a caret moves later input one placeholder right: "1__" with "2" at 0 becomes "21_". If
// the last input has nowhere to go, or would land on a class it does not fit, the answer is 2 and
// nothing moves. With 0 to 2 selected in "123", "9" replaces both characters and the 3 closes up,
// giving "93_".
INSTANTIATE_TEST_SUITE_P(
    Typing, MaskEdit,
    testing::Values(EditCase{"###", "1__", 1, 1, '2', 0, "12_", 2},
                    EditCase{"###", "1__", 0, 0, '2', 0, "21_", 1},        // inserts, moving right
                    EditCase{"(###)", "(1__)", 0, 0, '2', 0, "(21_)", 2},  // over a literal
                    EditCase{"##-##", "12-__", 2, 2, '3', 0, "12-3_", 4},
                    EditCase{"##-##", "1_-__", 1, 1, '2', 0, "12-__", 3},  // caret skips "-"
                    EditCase{"###", "123", 0, 0, '4', 2, "123", -1},       // full
                    EditCase{"###", "1__", 1, 1, 'x', 1, "1__", 1},        // a letter at "#"
                    EditCase{"#", "_", 0, 0, '_', 1, "_", -1},             // the prompt misfits "#"
                    EditCase{"##", "1_", 2, 2, '2', 1, "1_", -1},          // no placeholder left
                    EditCase{"#?", "1_", 0, 0, '2', 2, "1_", -1},          // "1" cannot move to "?"
                    EditCase{"###", "123", 1, 2, '9', 0, "193", 2},        // one selected: replaced
                    EditCase{"###", "123", 0, 2, '9', 0, "93_", 1},        // more: last overwritten
                    EditCase{"#-#", "1-2", 1, 2, '3', 2, "1-2", -1}));     // selected literal stays

// Deleting pulls later input left across literals. Backspace at 3 in "12-34" steps back over "-"
// and removes the 2, then 3 and 4 move up to give "13-4_" with the caret at 1. Removing 1 to 4
// takes out 2 and 3 but keeps "-", leaving "14-__". If a character would move to a class it does
// not fit, the answer is 3.
INSTANTIATE_TEST_SUITE_P(
    Deleting, MaskEdit,
    testing::Values(EditCase{"###", "123", 1, 1, 0, 0, "13_", 1},
                    EditCase{"###", "123", 2, 2, 0, 0, "12_", 2},
                    EditCase{"##-##", "12-34", 2, 2, 0, 1, "12-34", 2},      // Delete on a literal
                    EditCase{"##-##", "12-34", 3, 3, '\b', 0, "13-4_", 1},   // Backspace after "-"
                    EditCase{"(###)", "(123)", 1, 1, '\b', 1, "(123)", -1},  // only literals before
                    EditCase{"###", "123", 3, 3, 0, 1, "123", 3},            // Delete at the end
                    EditCase{"###", "123", 3, 3, '\b', 0, "12_", 2},         // Backspace at the end
                    EditCase{"###", "123", 0, 0, '\b', 1, "123", -1},        // Backspace at start
                    EditCase{"#?", "1a", 0, 0, 0, 3, "1a", 0},    // "a" cannot move to "#"
                    EditCase{"\\##", "#1", 0, 0, 0, 1, "#1", 0},  // an escaped literal
                    EditCase{"\\##", "#1", 1, 1, '\b', 1, "#1", -1},
                    EditCase{"##-##", "12-34", 1, 4, 0, 0, "14-__", 1},  // a range over "-"
                    EditCase{"###", "123", 0, 3, '\b', 0, "___", 0}));

}  // namespace
