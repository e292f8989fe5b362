// Add requests in both vocabularies: the options a request carries, the places of file and
// directory requests, the line taken apart again, and the run parameters made from it.
#include <gtest/gtest.h>

#include "update/add_requests.h"
#include "update/add_window.h"

namespace {

// A Nothing value prints as "<Nothing>", so a result that is Nothing can't pass for an expected
// empty string.
std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

// Each state is rendered in both vocabularies from the same settings. The leading "<" belongs to
// the result: it later marks where a request line's spec ends and its options begin.
TEST(AddRequests, OptionsInTheirOrderForEachVocabulary) {
  AddOptionState plain;
  plain.storePaths = false;
  AddOptionState dated;
  dated.recurse = true;
  dated.afterDate = true;
  dated.afterDateText = "98/01/15";
  // Copied only after the date fields of dated are set, so the two differ in nothing but the form
  // of the date. Both forms must give the same pieces, 011598 for PKZIP and 01151998 for Info-ZIP.
  AddOptionState sixDigits = dated;
  sixDigits.afterDateText = "980115";
  AddOptionState freshen;
  freshen.freshen = true;
  AddOptionState update;
  update.update = true;
  update.systemHidden = true;
  // grow shows up only as Info-ZIP's "g"; the PKZIP text of this state has no piece for it, while
  // systemHidden gives "/attr " in one and "S" in the other.
  update.grow = true;
  update.level = 1;
  const struct {
    AddOptionState state;
    bool directory;
    const char* pkzip;
    const char* infoZip;
  } cases[] = {
      {plain, false, "</add=all /path=none /level=9 ", "<qj9"},
      {dated, true, "</add=all /path=current /level=9 /recurse /after=011598", "<q9rt 01151998"},
      {sixDigits, true, "</add=all /path=current /level=9 /recurse /after=011598",
       "<q9rt 01151998"},
      // A file request has no recurse piece.
      {dated, false, "</add=all /path=current /level=9 /after=011598", "<q9t 01151998"},
      {freshen, false, "</add=freshen /path=current /level=9 ", "<qf9"},
      {update, false, "</add=update /path=current /level=1 /attr ", "<qu1Sg"},
  };
  for (const auto& c : cases) {
    AddOptionState state = c.state;
    state.pkzip = true;
    EXPECT_EQ(Text(AddRequestOptions(state, c.directory)), c.pkzip);
    state.pkzip = false;
    EXPECT_EQ(Text(AddRequestOptions(state, c.directory)), c.infoZip);
  }
  // The options keep their own closing blank and two more go before the base, hence three blanks
  // between "/level=9" and "C:\WORK\".
  EXPECT_EQ(Text(AddRequestLine("README.TXT", "</add=all /path=none /level=9 ", "C:\\WORK\\")),
            "README.TXT </add=all /path=none /level=9   C:\\WORK\\");
  // Years before 80 belong to this century.
  EXPECT_EQ(Text(AfterDateForZip("26/05/07", false)), "05072026");
}

TEST(AddRequests, AfterDateTextsRightAndWrong) {
  // February is accepted up to day 29 whatever the year: 26/02/29 passes although 2026 has no such
  // day, and 26/02/30 below does not.
  for (const char* right : {"26/02/29", "260229", "98/01/31", "98/04/30"})
    EXPECT_TRUE(AfterDateTextIsRight(right)) << right;
  // Besides days and months out of range, this covers a one-digit month, five digits without
  // slashes, and the empty text.
  for (const char* wrong : {"26/02/30", "26/13/01", "26/2/01", "26021", "98/04/31", "98/00/10", ""})
    EXPECT_FALSE(AfterDateTextIsRight(wrong)) << wrong;
}

TEST(AddRequests, FileRequestsTakeTheirPathFromTheChosenTreeLine) {
  const std::vector<GuiString> parts = {"D:\\", "WORK", "SRC"};
  const GuiString current = "D:\\WORK\\SRC\\";
  const struct {
    bool storePaths, storeSelectedDir;
    LONG treeLine;
    bool ok;
    const char* spec;
    const char* base;
  } cases[] = {
      {false, false, 2, true, "a b*.c", "D:\\WORK\\SRC\\"},
      {true, true, 2, true, "WORK\\SRC\\a b*.c", "D:\\"},
      {true, false, 2, true, "a b*.c", "D:\\WORK\\SRC\\"},
      {true, false, 0, true, "WORK\\SRC\\a b*.c", "D:\\"},
      {true, false, 1, true, "SRC\\a b*.c", "D:\\WORK\\"},
      // A subdirectory line below the current directory is refused.
      {true, false, 3, false, "", ""},
  };
  for (const auto& c : cases) {
    AddRequestPlace place;
    const bool ok = FileRequestPlace("a b*.c", current, parts, 3, c.storePaths, c.storeSelectedDir,
                                     c.treeLine, place);
    ASSERT_EQ(ok, c.ok) << c.treeLine;
    if (!ok) continue;
    // The name's "*" stands for itself only.
    EXPECT_EQ(Text(AddSpecLiteral(place.spec)), c.spec) << c.treeLine;
    EXPECT_FALSE(AddSpecIsWildcard(place.spec));
    EXPECT_EQ(Text(place.base), c.base);
  }
}

// With paths and the selected directory both stored, a subdirectory makes two requests: the
// directory itself without recursion, then its contents, which keep it. With noFiles only the
// first remains, and it may recurse. If either box is off, the base moves into the directory and
// the spec is a bare "*", so the directory's own name is not part of the spec.
TEST(AddRequests, DirectoryRequestsByTheStoreBoxes) {
  const std::vector<GuiString> parts = {"D:\\", "WORK"};
  struct Expected {
    const char* spec;
    const char* base;
    bool withoutRecurse;
  };
  const struct {
    const char* line;
    LONG index;
    bool storePaths, storeSelectedDir, noFiles;
    std::vector<Expected> requests;
  } cases[] = {
      {"  SRC", 2, true, true, false, {{"SRC", "D:\\WORK\\", true}, {"SRC\\*", "D:\\WORK\\", false}}},
      {"  SRC", 2, true, true, true, {{"SRC", "D:\\WORK\\", false}}},
      {"  SRC", 2, false, false, false, {{"*", "D:\\WORK\\SRC", false}}},
      {"  SRC", 3, true, false, false, {{"*", "D:\\WORK\\SRC", false}}},
      {"D:\\", 0, true, true, false, {{"\\*", "D:\\", false}}},
      {"D:\\", 0, true, true, true, {{"*", "D:\\", false}}},
      {" WORK", 1, true, true, true, {{"WORK", "D:\\", false}}},
      // A directory named like a pattern stays itself.
      {"  [ab]*", 2, true, true, false,
       {{"[[]ab][*]", "D:\\WORK\\", true}, {"[[]ab][*]\\*", "D:\\WORK\\", false}}},
      // The place of the line tells its depth: a name's own blanks stay part of it.
      {"   lead ", 2, true, true, true, {{"[ ]lead[ ]", "D:\\WORK\\", false}}},
      {"   lead ", 2, false, false, false, {{"*", "D:\\WORK\\ lead ", false}}},
  };
  for (const auto& c : cases) {
    const auto got =
        DirectoryRequests(c.line, c.index, parts, c.storePaths, c.storeSelectedDir, c.noFiles);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.requests.size()) << c.line;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(Text(got[i].spec), c.requests[i].spec) << c.line;
      EXPECT_EQ(Text(got[i].base), c.requests[i].base) << c.line;
      EXPECT_EQ(got[i].withoutRecurse, c.requests[i].withoutRecurse) << c.line;
    }
  }
}

TEST(AddRequests, LinesTakenApartAndTheirSpecsBelowTheBase) {
  AddRequest r;
  // A single blank may occur in the spec, the options and the base; the " <" ends the spec and the
  // double blank ends the options. The parsed options come back without the "<".
  ASSERT_TRUE(ParseAddRequest("a b.txt <q9t 01151998  D:\\My Work\\", r));
  EXPECT_EQ(Text(r.spec), "a b.txt");
  EXPECT_EQ(Text(r.options), "q9t 01151998");
  EXPECT_EQ(Text(r.base), "D:\\My Work\\");
  EXPECT_FALSE(ParseAddRequest("a <q", r));  // a line of 4 characters ends the requests
  // A long enough line without a "<" is no request either.
  EXPECT_FALSE(ParseAddRequest("C:\\archive.zip", r));

  // The root keeps its backslash because "D:" alone would mean the current directory of that
  // drive; other directories lose it.
  EXPECT_EQ(Text(AddRunDirectory("D:\\")), "D:\\");
  EXPECT_EQ(Text(AddRunDirectory("D:\\DATA\\")), "D:\\DATA");
  // A spec that already starts with the base is cut down to the part below it, a leading backslash
  // is dropped, and the remaining ones become forward slashes.
  EXPECT_EQ(Text(AddSpecBelowBase("C:\\dir\\sub\\f.txt", "C:\\")), "dir/sub/f.txt");
  EXPECT_EQ(Text(AddSpecBelowBase("\\*", "C:\\")), "*");
  EXPECT_EQ(Text(AddSpecBelowBase("SRC\\*", "D:\\WORK\\")), "SRC/*");

  // The added "o" and "e" go in front of "t", because the date after "t" is its argument and must
  // follow it directly. Without a date they are simply appended.
  EXPECT_EQ(Text(InfoZipRunOptions("q9rt 01151998", true, true)), "-q9roet 01151998");
  EXPECT_EQ(Text(InfoZipRunOptions("qj9", true, false)), "-qj9o");
}

// Brackets are how a literal character is written: "[*]" matches just a star, and in "[[]ab]" the
// class holds only "[", so "ab]" is plain text. A "*" also matches names with a leading dot, "?"
// takes exactly one character, and case counts.
TEST(AddRequests, WildcardsMatchAndClassesStandForThemselves) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", ".hidden", true},  {"*", "a b", true},     {"b*", "bx", true},
      {"b[*]", "bx", false},   {"b[*]", "b*", true},   {"[[]ab]", "[ab]", true},
      {"[[]ab]", "a", false},  {"*.c", "x.c", true},   {"*.c", "x.cc", false},
      {"?", "ab", false},      {"a*b*c", "aXbYc", true}, {"A*", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  EXPECT_TRUE(AddSpecIsWildcard("dir\\*"));
  EXPECT_FALSE(AddSpecIsWildcard("[[]ab][?]"));
  // Turning a name into a spec and back must return the same name, even when it contains every
  // special character.
  EXPECT_EQ(Text(AddSpecLiteral(AddSpecOfName("[a]*?"))), "[a]*?");
  // Blanks at the ends survive the request line's reading, and so does a base directory
  // whose last folder ends in one.
  AddRequest dir;
  ASSERT_TRUE(ParseAddRequest(AddRequestLine("*", "<q9", "C:\\tree\\ lead "), dir));
  EXPECT_EQ(Text(dir.base), "C:\\tree\\ lead ");
  // Blanks are also the separators of a request line, so these names have them at the start, at
  // the end and doubled in the middle; the double one must not be taken for the gap before the
  // base.
  for (const char* name : {" a ", "x  y ", "  two"}) {
    AddRequest r;
    ASSERT_TRUE(ParseAddRequest(AddRequestLine(AddSpecOfName(name), "<q9", "C:\\"), r));
    EXPECT_EQ(Text(AddSpecLiteral(r.spec)), name);
    EXPECT_EQ(Text(r.options), "q9");
  }
}

TEST(AddRequests, RunParametersInBothVocabularies) {
  // The archive arrives already quoted, while the bare archive name is quoted by the functions
  // themselves.
  const GuiString archive = "\"C:\\new.zip\"";
  // The archive's own name is excluded twice, once at the top level and once below any directory,
  // so that a recursive run started in its folder does not add the archive to itself.
  EXPECT_EQ(Text(InfoZipSingleParameters("-q9r", "-b \"C:\\w\"", archive, "-@", "new.zip")),
            "-q9r -b \"C:\\w\" \"C:\\new.zip\" -@ -x \"new.zip\" \"*/new.zip\"");
  EXPECT_EQ(Text(InfoZipListParameters("-qj9", "-b \"C:\\w\"", archive)),
            "-qj9 -@ -b \"C:\\w\" \"C:\\new.zip\"");
  // The PKZIP options and temp switch bring their own closing blank, unlike the Info-ZIP ones
  // above, so a caller that leaves it out would run two parameters together.
  EXPECT_EQ(Text(PKZIPSingleParameters("/add=all /nofix ", "/temp=\"C:\\w\" ", archive, "\"*\"",
                                       "new.zip", "\"C:\\w\\~comment.tmp\"")),
            "/add=all /nofix /exclude=\"new.zip\" /exclude=*\"\\new.zip\" "
            "/header=@\"C:\\w\\~comment.tmp\" /temp=\"C:\\w\" \"C:\\new.zip\" \"*\"");
  // An empty comment file drops the whole "/header=@" piece, and a list run names no exclusions.
  EXPECT_EQ(Text(PKZIPListParameters("/add=all /nofix ", "/temp=\"C:\\w\" ", archive,
                                     "\"C:\\w\\~QL1.tmp\"", "")),
            "/add=all /nofix /temp=\"C:\\w\" \"C:\\new.zip\" @\"C:\\w\\~QL1.tmp\" ");
  // The true is zipDateLatest and yields "-o". Info-ZIP reads the comment from standard input, so
  // no comment file appears in its parameters.
  EXPECT_EQ(Text(CommentRunParameters(false, "-b \"C:\\w\"", true, "", archive)),
            "-b \"C:\\w\" -z -o \"C:\\new.zip\"");
  EXPECT_EQ(Text(CommentRunParameters(true, "/temp=\"C:\\w\" ", false, "\"C:\\c.tmp\"", archive)),
            "/nofix /temp=\"C:\\w\" /header=@\"C:\\c.tmp\" \"C:\\new.zip\"");
}

}  // namespace
