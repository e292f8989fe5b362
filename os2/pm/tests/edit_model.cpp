// The text model of the entry fields without a window: undo and its redo, the limit, word
// boundaries, line ends of import and export, and the rows of wrapped text.
#include <gtest/gtest.h>

#include <cmath>

#include "../edit_text.h"
#include "../mle_layout.h"
#include "os2/pmentry.h"

namespace {

using os2pm::edit::EditBuffer;

TEST(EditBuffer, UndoRevertsTheLastChangeAndASecondUndoRedoesIt) {
  EditBuffer buf;
  buf.Reset("hello");
  buf.Select(5, 5);
  // Typing in a row is one change.
  buf.Replace(5, 5, " ", true);
  buf.Replace(6, 6, "w", true);
  buf.Replace(7, 7, "o", true);
  EXPECT_EQ(buf.text(), "hello wo");
  ASSERT_TRUE(buf.Undo());
  EXPECT_EQ(buf.text(), "hello");
  EXPECT_EQ(buf.cursor(), 5u);
  ASSERT_TRUE(buf.Undo());
  EXPECT_EQ(buf.text(), "hello wo");

  // A replacement undoes to the text it replaced.
  buf.Select(0, 5);
  buf.Replace(0, 5, "J");
  EXPECT_EQ(buf.text(), "J wo");
  ASSERT_TRUE(buf.Undo());
  EXPECT_EQ(buf.text(), "hello wo");
  EXPECT_EQ(buf.selMin(), 0u);
  EXPECT_EQ(buf.selMax(), 5u);

  buf.ResetUndo();
  EXPECT_FALSE(buf.Undo());
  buf.setUndoEnabled(false);
  buf.Replace(0, 0, "x");
  EXPECT_FALSE(buf.canUndo());
}

TEST(EditBuffer, RoomCountsWhatTheReplacementFrees) {
  EditBuffer buf;
  buf.Reset("abcd");
  EXPECT_EQ(buf.Room(0), EditBuffer::kNoLimit);
  buf.setLimit(5);
  EXPECT_EQ(buf.Room(0), 1u);
  EXPECT_EQ(buf.Room(3), 4u);
  buf.setLimit(2);  // below the text: no room, nothing negative
  EXPECT_EQ(buf.Room(0), 0u);
  // Selections past the end are cut to the text.
  buf.Select(10, 99);
  EXPECT_EQ(buf.anchor(), 4u);
  EXPECT_EQ(buf.cursor(), 4u);
}

TEST(EditWords, BoundariesSkipBlanksAndLineEnds) {
  const std::string s = "one  two\nthree";
  EXPECT_EQ(os2pm::edit::WordLeft(s, 6), 5u);   // inside "two"
  EXPECT_EQ(os2pm::edit::WordLeft(s, 5), 0u);   // at its start: the word before
  EXPECT_EQ(os2pm::edit::WordRight(s, 0), 5u);  // the next word's start
  EXPECT_EQ(os2pm::edit::WordRight(s, 6), 9u);  // across the line end
  EXPECT_EQ(os2pm::edit::WordRight(s, 12), s.size());
  EXPECT_EQ(os2pm::edit::WordAt(s, 10), (std::pair<size_t, size_t>{9, 14}));
  EXPECT_EQ(os2pm::edit::WordAt(s, 4), (std::pair<size_t, size_t>{4, 4}));  // between blanks
}

struct LineEndCase {
  const char* name;
  ULONG format;
  std::string bytes;     // imported and exported
  std::string internal;  // as the field keeps it
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, ImportAndExportAreByteExact) {
  const LineEndCase& c = GetParam();
  const std::string text = os2pm::mle::ImportText(c.bytes, c.format);
  EXPECT_EQ(text, c.internal);
  EXPECT_EQ(os2pm::mle::ExportText(text, c.format), c.bytes);
  EXPECT_EQ(os2pm::mle::ExportLength(text, c.format), c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    All, LineEnds,
    ::testing::Values(LineEndCase{"CfText", MLFIE_CFTEXT, "a\r\nb\r\n\r\nc", "a\nb\n\nc"},
                      LineEndCase{"WinFmt", MLFIE_WINFMT, "x\r\n", "x\n"},
                      LineEndCase{"NoTransLf", MLFIE_NOTRANS, "a\nb\n", "a\nb\n"},
                      // Without translation a CR LF stays as it is, so a comment keeps its
                      // bytes through the field.
                      LineEndCase{"NoTransCrLf", MLFIE_NOTRANS, "a\r\nb", "a\r\nb"},
                      LineEndCase{"Empty", MLFIE_CFTEXT, "", ""}),
    [](const auto& test) { return test.param.name; });

TEST(LineEnds, LoneLfImportsAsALineEndAndLeavesAsCrLf) {
  EXPECT_EQ(os2pm::mle::ImportText("a\nb", MLFIE_CFTEXT), "a\nb");
  EXPECT_EQ(os2pm::mle::ExportText("a\nb", MLFIE_CFTEXT), "a\r\nb");
  // A kept CR LF is not doubled.
  EXPECT_EQ(os2pm::mle::ExportText("a\r\nb", MLFIE_CFTEXT), "a\r\nb");
}

class Rows : public ::testing::Test {
 protected:
  // A monospaced font: every character has the same advance.
  std::shared_ptr<const os2pm::edit::FontWidths> fw_ = os2pm::edit::FontWidths::For("10.Courier");
  LONG Chars(int n) const { return LONG(std::ceil(fw_->Advance('x') * n)); }
  std::vector<std::string> RowsOf(const std::string& text, LONG width) {
    os2pm::mle::Layout layout;
    layout.Build(text, *fw_, width, 8 * Chars(1));
    std::vector<std::string> rows;
    for (const auto& r : layout.rows()) rows.push_back(text.substr(r.start, r.end - r.start));
    return rows;
  }
};

TEST_F(Rows, LinesBreakAtLineEndsAndWrapAfterBlanks) {
  EXPECT_EQ(RowsOf("", 0), std::vector<std::string>{""});
  EXPECT_EQ(RowsOf("ab\n\ncd\n", 0), (std::vector<std::string>{"ab", "", "cd", ""}));
  // Ten characters wide: words move to the next row whole.
  EXPECT_EQ(RowsOf("the quick brown fox jumps", Chars(10)),
            (std::vector<std::string>{"the quick ", "brown fox ", "jumps"}));
  // A word longer than the row is cut at the width.
  EXPECT_EQ(RowsOf("abcdefghijklmnop", Chars(10)),
            (std::vector<std::string>{"abcdefghij", "klmnop"}));
  // Without a width nothing wraps.
  EXPECT_EQ(RowsOf("the quick brown fox jumps", 0).size(), 1u);
}

TEST_F(Rows, RowOfFindsTheRowOfEveryPosition) {
  const std::string text = "aaaa bbbb cccc\ndd";
  os2pm::mle::Layout layout;
  layout.Build(text, *fw_, Chars(5), 0);
  ASSERT_EQ(layout.count(), 4u);
  EXPECT_EQ(layout.RowOf(0), 0u);
  EXPECT_EQ(layout.RowOf(5), 1u);   // a wrap point belongs to the row it starts
  EXPECT_EQ(layout.RowOf(14), 2u);  // the line end
  EXPECT_EQ(layout.RowOf(15), 3u);
  EXPECT_EQ(layout.RowOf(99), 3u);
  EXPECT_EQ(layout.widest(), fw_->XOf("aaaa ", 5));
}

}  // namespace
