// The multi-line entry field: import and export through the program's buffer in both
// line-end formats, replacing the whole text the way the runtime does, word wrap at the
// width, undo, delete, the limit, keys over lines, scroll bars and a text of a megabyte.
#include "edit_fixture.h"

namespace {

using edittest::Host;
using edittest::Keys;
using edittest::Log;
using edittest::Send;
using edittest::TextOf;

// Drives a multi-line entry field from the test thread by messages and simulated keys, while the
// control itself lives on the GUI thread that Host runs. Text goes in through Make, window text,
// import or typing, and comes back through TextOf or Export for comparison. Notifications take
// another path: OwnerProc writes them to the shared Log, which a test empties with Take just
// before the step it wants to observe. Positions sent to the control count a translated line end
// as one character, while TextOf shows it as CR LF, so offsets and string lengths differ by one
// for every such line end.
class Mle : public ::testing::Test {
 protected:
  // Host::Make gives the new field the focus, so simulated keys reach it without further setup,
  // and it empties the log after creation, so a test starts with no old notifications.
  HWND Make(ULONG style = MLS_BORDER, PCSZ text = "", LONG cx = 300, LONG cy = 150) {
    return host_.Make(WC_MLE, style, text, 10, 10, cx, cy, nullptr);
  }
  // Imports bytes at the end in pieces of `chunk` through a buffer of that size.
  static void Import(HWND mle, const std::string& bytes, ULONG format, size_t chunk) {
    // Format and buffer are settings of the control, so they must be in place before the first
    // transfer.
    Send(mle, MLM_FORMAT, MPFROMLONG(format));
    std::vector<char> buffer(chunk);
    Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(chunk));
    // The insertion point starts at the end of the present text. Nothing here advances it, so the
    // pieces land in order only because MLM_IMPORT moves it through the pointer.
    IPT at = IPT(Send(mle, MLM_QUERYTEXTLENGTH));
    for (size_t done = 0; done < bytes.size(); done += chunk) {
      const size_t n = std::min(chunk, bytes.size() - done);
      std::copy_n(bytes.data() + done, n, buffer.data());
      // The result counts the bytes taken from the buffer, not the characters stored, so a piece
      // that holds a CR LF still has to return n. A failed ASSERT leaves only this helper, and the
      // calling test goes on.
      ASSERT_EQ(Send(mle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(n)), n);
    }
  }
  // Exports the whole text in pieces through a buffer of `chunk` bytes.
  static std::string Export(HWND mle, ULONG format, size_t chunk) {
    Send(mle, MLM_FORMAT, MPFROMLONG(format));
    std::vector<char> buffer(chunk);
    // Import's buffer was a local of that call, so the control must be given this one before the
    // first export.
    Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(chunk));
    // What is left is counted in characters, not bytes: with MLFIE_CFTEXT the exported string
    // grows longer than this number. MLM_EXPORT lowers it and advances `at` through the two
    // pointers.
    ULONG left = Send(mle, MLM_QUERYTEXTLENGTH);
    IPT at = 0;
    std::string out;
    while (left > 0) {
      const ULONG got = Send(mle, MLM_EXPORT, MPFROMP(&at), MPFROMP(&left));
      // An export that delivers nothing would otherwise keep the loop running for ever, as `left`
      // might not shrink.
      if (got == 0) break;
      out.append(buffer.data(), got);
    }
    return out;
  }
  // Googletest builds a new fixture for each test, so each gets its own GUI thread and owner
  // window, and Host's constructor resets the shared log and its overflow answer.
  Host host_;
};

struct FormatCase {
  const char* name;
  ULONG format;
  std::string bytes;
  ULONG length;  // MLM_QUERYTEXTLENGTH: a line end counts one
};

// Mle already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class MleFormats : public Mle, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(MleFormats, ImportExportRoundTripInSmallPieces) {
  const HWND mle = Make();
  // Pieces of 3 bytes split some CR LF pairs between two imports.
  Import(mle, GetParam().bytes, GetParam().format, 3);
  // In the CfText case the third piece is "wo\r" and the fourth "\n\r\n". The length of 15 holds
  // only if the split pair is joined into one line end.
  EXPECT_EQ(Send(mle, MLM_QUERYTEXTLENGTH), GetParam().length);
  // The range 0 to -1 means the whole text, measured in the format that Import left set: 19 bytes
  // for the 15 characters of CfText.
  EXPECT_EQ(Send(mle, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)),
            GetParam().bytes.size());
  // Four bytes force many exports, some with a line end near the edge of the buffer, while 4096
  // takes the text in one go; both must give the same bytes.
  EXPECT_EQ(Export(mle, GetParam().format, 4), GetParam().bytes);
  EXPECT_EQ(Export(mle, GetParam().format, 4096), GetParam().bytes);
}

// CfText has four CR LF pairs, so 19 bytes count 15 characters. Without translation the CR is a
// character of its own, which is why "a\r\nb\r\n" counts 6.
INSTANTIATE_TEST_SUITE_P(
    All, MleFormats,
    ::testing::Values(FormatCase{"CfText", MLFIE_CFTEXT, "one\r\ntwo\r\n\r\nthree\r\n", 15},
                      FormatCase{"NoTrans", MLFIE_NOTRANS, "one\ntwo\n\nthree\n", 15},
                      FormatCase{"NoTransKeepsCrLf", MLFIE_NOTRANS, "a\r\nb\r\n", 6}),
    [](const auto& test) { return test.param.name; });

TEST_F(Mle, ReplacingTheWholeTextLeavesNothingToUndo) {
  const HWND mle = Make(MLS_BORDER | MLS_VSCROLL, "old text");
  // The runtime's sequence: delete all, no translation, import, reset undo.
  EXPECT_EQ(Send(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(-1)), 8u);
  std::string text = "Report line 1\r\nReport line 2";
  Send(mle, MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS));
  // The string itself serves as the transfer buffer, its size including the terminating null, so
  // it must stay alive and unmoved until the import is done.
  Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(text.size() + 1));
  IPT at = 0;
  EXPECT_EQ(Send(mle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(text.size())), text.size());
  Send(mle, MLM_RESETUNDO);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(mle, MLM_QUERYUNDO, nullptr, nullptr)), 0);
  EXPECT_EQ(Send(mle, MLM_UNDO), ULONG(FALSE));
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS, text.size() + 1), text);
  // Emptied, it reads as an empty text.
  Send(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(-1));
  EXPECT_EQ(Send(mle, MLM_QUERYTEXTLENGTH), 0u);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS, 16), "");
}

TEST_F(Mle, UndoRevertsTypingAndRedoesIt) {
  const HWND mle = Make(MLS_BORDER, "abc");
  // Typing goes in at the caret, so it is put behind "abc" first.
  Send(mle, MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(3));
  ASSERT_TRUE(Os2TestType("def"));
  EXPECT_EQ(TextOf(mle), "abcdef");
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(mle, MLM_QUERYUNDO, nullptr, nullptr)), MLM_UNDO);
  // The three typed characters form one change, so a single undo takes them all back and the next
  // one brings them all in again.
  EXPECT_EQ(Send(mle, MLM_UNDO), ULONG(TRUE));
  EXPECT_EQ(TextOf(mle), "abc");
  EXPECT_EQ(Send(mle, MLM_UNDO), ULONG(TRUE));
  EXPECT_EQ(TextOf(mle), "abcdef");
  // MLS_DISABLEUNDO keeps nothing to undo.
  const HWND plain = host_.Make(WC_MLE, MLS_DISABLEUNDO, "x", 10, 200, 100, 40, nullptr);
  // Making the second field moved the focus to it, so the key goes there. Its caret stands at 0,
  // hence "yx".
  ASSERT_TRUE(Os2TestType("y"));
  EXPECT_EQ(Send(plain, MLM_UNDO), ULONG(FALSE));
  EXPECT_EQ(TextOf(plain), "yx");
}

TEST_F(Mle, TextThroughWindowParamsUsesCrLfAndNotifiesAChange) {
  const HWND mle = Make();
  ASSERT_TRUE(WinSetWindowText(mle, "a\r\nb"));
  EXPECT_EQ(Send(mle, MLM_QUERYTEXTLENGTH), 3u);
  EXPECT_EQ(TextOf(mle), "a\r\nb");
  EXPECT_EQ(Log().Take(), std::vector<USHORT>{MLN_CHANGE});
  EXPECT_EQ(Send(mle, MLM_QUERYCHANGED), ULONG(TRUE));
  // MLM_SETCHANGED answers with the state before the call, so TRUE here is the old flag and not a
  // sign of success.
  EXPECT_EQ(Send(mle, MLM_SETCHANGED, MPFROMSHORT(FALSE)), ULONG(TRUE));
  EXPECT_EQ(Send(mle, MLM_QUERYCHANGED), ULONG(FALSE));
}

TEST_F(Mle, WordWrapBreaksAtTheWidthAndFollowsMlmSetWrap) {
  const HWND mle = Make(MLS_WORDWRAP, "", 120, 200);
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit";
  ASSERT_TRUE(WinSetWindowText(mle, words.c_str()));
  const ULONG rows = Send(mle, MLM_QUERYLINECOUNT);
  EXPECT_GT(rows, 2u);
  // Every row but the last starts after a blank, so no word is cut.
  for (ULONG row = 1; row < rows; ++row) {
    const ULONG start = Send(mle, MLM_CHARFROMLINE, MPFROMLONG(row));
    // Guards the index below: a start of 0 would make start - 1 wrap around.
    ASSERT_GT(start, 0u);
    EXPECT_EQ(words[start - 1], ' ') << "row " << row;
    EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, MPFROMLONG(start)), row);
  }
  EXPECT_EQ(Send(mle, MLM_QUERYWRAP), ULONG(TRUE));
  Send(mle, MLM_SETWRAP, MPFROMSHORT(FALSE));
  EXPECT_EQ(Send(mle, MLM_QUERYLINECOUNT), 1u);
  // A wider window needs fewer rows.
  Send(mle, MLM_SETWRAP, MPFROMSHORT(TRUE));
  // SWP_SIZE alone makes the call ignore the position and the order, so only the width changes,
  // from 120 to 360.
  WinSetWindowPos(mle, NULLHANDLE, 0, 0, 360, 200, SWP_SIZE);
  EXPECT_LT(Send(mle, MLM_QUERYLINECOUNT), rows);
}

TEST_F(Mle, DeleteInsertAndSelection) {
  const HWND mle = Make(MLS_BORDER, "0123456789");
  EXPECT_EQ(Send(mle, MLM_DELETE, MPFROMLONG(2), MPFROMLONG(3)), 3u);
  EXPECT_EQ(TextOf(mle), "0156789");
  EXPECT_EQ(Send(mle, MLM_DELETE, MPFROMLONG(5), MPFROMLONG(100)), 2u);  // cut at the end
  EXPECT_EQ(TextOf(mle), "01567");
  // The anchor lies behind the cursor here, so the queries can tell the order of the ends (1 and
  // 4) from their roles (anchor 4, cursor 1).
  Send(mle, MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(1));
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINSEL)), 1u);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MAXSEL)), 4u);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL)), 4u);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL)), 1u);
  // The insert replaces the selected "156" and returns characters: six bytes with one CR LF make
  // 5.
  EXPECT_EQ(Send(mle, MLM_INSERT, MPFROMP("ab\r\ncd")), 5u);
  EXPECT_EQ(TextOf(mle), "0ab\r\ncd7");
  // Read-only refuses the keys, while the program still changes the text by messages.
  EXPECT_EQ(Send(mle, MLM_SETREADONLY, MPFROMSHORT(TRUE)), ULONG(FALSE));
  Send(mle, MLM_SETSEL, MPFROMLONG(1), MPFROMLONG(1));
  ASSERT_TRUE(Os2TestType("zz"));
  Keys({"Delete", "Backspace", "Enter", "Tab", "Shift+Delete"});
  EXPECT_EQ(TextOf(mle), "0ab\r\ncd7");
  EXPECT_EQ(Send(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(3)), 3u);
  EXPECT_EQ(TextOf(mle), "\r\ncd7");
}

TEST_F(Mle, LimitRefusesTypingAndIsNeverSetBelowTheText) {
  const HWND mle = Make(MLS_BORDER, "abcd");
  // -1 stands for no limit; the cast is needed because Send returns an unsigned value.
  EXPECT_EQ(LONG(Send(mle, MLM_QUERYTEXTLIMIT)), -1);
  EXPECT_EQ(Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(2)), ULONG(FALSE));  // would cut the text
  EXPECT_EQ(TextOf(mle), "abcd");
  EXPECT_EQ(Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(5)), ULONG(TRUE));
  EXPECT_EQ(Send(mle, MLM_QUERYTEXTLIMIT), 5u);
  Send(mle, MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(4));
  Log().Take();
  ASSERT_TRUE(Os2TestType("ef"));
  EXPECT_EQ(TextOf(mle), "abcde");
  // The "e" fills the fifth place and reports a change; the "f" finds no room, and the owner
  // declines because raiseLimitTo is still 0.
  EXPECT_EQ(Log().Take(), (std::vector<USHORT>{MLN_CHANGE, MLN_OVERFLOW}));
  // An owner that raises the limit lets the character in.
  Log().raiseLimitTo = 10;
  // OwnerProc sets the new limit from inside the notification and answers TRUE, after which the
  // field takes the pending character.
  ASSERT_TRUE(Os2TestType("f"));
  EXPECT_EQ(TextOf(mle), "abcdef");
}

TEST_F(Mle, KeysMoveOverLinesAndEnterAndTabGoIn) {
  const HWND mle = Make(MLS_BORDER, "first\r\nsecond line\r\nthird");
  Send(mle, MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(3));
  Keys({"Down"});
  EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, MPFROMLONG(-1)), 1u);
  Keys({"End", "Down"});  // the goal column past the shorter line: its end
  // The lines start at 0, 6 and 18. End puts the caret in column 11, and "third" has only 5
  // characters, so Down stops at 18 + 5 = 23.
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL)), 23u);
  Keys({"Ctrl+Home", "Shift+Down"});
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINSEL)), 0u);
  EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, MPFROMLONG(-1)), 1u);
  Keys({"Ctrl+End", "Enter", "Tab"});
  ASSERT_TRUE(Os2TestType("x"));
  EXPECT_EQ(TextOf(mle), "first\r\nsecond line\r\nthird\r\n\tx");
}

// Left and Right without Shift put the caret at the selection's start and end, as in the
// entry field.
TEST_F(Mle, LeftAndRightCollapseTheSelectionToItsEnds) {
  const HWND mle = Make(MLS_BORDER, "alpha beta");
  const auto caret = [&] { return Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL)); };
  Send(mle, MLM_SETSEL, MPFROMLONG(2), MPFROMLONG(7));
  Keys({"Left"});
  EXPECT_EQ(caret(), 2u);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL)), 2u);
  // The same range with anchor and cursor swapped: Right must go to the higher position, 7,
  // although the cursor is at 2.
  Send(mle, MLM_SETSEL, MPFROMLONG(7), MPFROMLONG(2));
  Keys({"Right"});
  EXPECT_EQ(caret(), 7u);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL)), 7u);
}

// A refused key sounds one alarm: Ctrl does not get an editing key past a read-only
// field, and a character over the limit stays out.
TEST_F(Mle, RefusedKeysSoundOneAlarmEach) {
  const HWND mle = Make(MLS_BORDER | MLS_READONLY, "abc");
  Send(mle, MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(3));
  // The test compares against a starting count, so earlier alarms do not matter.
  const ULONG bells = Os2TestBellCount();
  Keys({"Ctrl+Backspace", "Ctrl+Enter"});
  EXPECT_EQ(TextOf(mle), "abc");
  EXPECT_EQ(Os2TestBellCount(), bells + 2);
  Send(mle, MLM_SETREADONLY, MPFROMSHORT(FALSE));
  Send(mle, MLM_SETTEXTLIMIT, MPFROMLONG(3));
  ASSERT_TRUE(Os2TestType("d"));
  EXPECT_EQ(TextOf(mle), "abc");
  EXPECT_EQ(Os2TestBellCount(), bells + 3);
}

TEST_F(Mle, IgnoreTabLeavesTabToTheOwner) {
  const HWND mle = Make(MLS_BORDER | MLS_IGNORETAB, "a");
  Send(mle, MLM_SETSEL, MPFROMLONG(1), MPFROMLONG(1));
  Keys({"Tab"});
  EXPECT_EQ(TextOf(mle), "a");
}

TEST_F(Mle, ClipboardRoundTripKeepsLineEnds) {
  const HWND mle = Make(MLS_BORDER, "one\r\ntwo");
  Send(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(7));
  EXPECT_EQ(Send(mle, MLM_COPY), ULONG(TRUE));
  Send(mle, MLM_SETSEL, MPFROMLONG(7), MPFROMLONG(7));
  Send(mle, MLM_PASTE);
  EXPECT_EQ(TextOf(mle), "one\r\ntwoone\r\ntwo");
  // Four characters cover "one" and its line end, so the cut joins the next line to the start.
  Send(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(4));
  Send(mle, MLM_CUT);
  EXPECT_EQ(TextOf(mle), "twoone\r\ntwo");
}

TEST_F(Mle, ScrollBarsFollowTheFirstVisibleLine) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  const HWND mle = Make(MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, text.c_str());
  const HWND vscroll = WinWindowFromID(mle, FID_VERTSCROLL);
  ASSERT_NE(vscroll, NULLHANDLE);
  EXPECT_NE(WinWindowFromID(mle, FID_HORZSCROLL), NULLHANDLE);
  const ULONG line100 = Send(mle, MLM_CHARFROMLINE, MPFROMLONG(100));
  Send(mle, MLM_SETFIRSTCHAR, MPFROMLONG(line100));
  EXPECT_EQ(Send(mle, MLM_QUERYFIRSTCHAR), line100);
  // The scroll bar counts in lines, while the first visible character is a text position.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vscroll, SBM_QUERYPOS, nullptr, nullptr)), 100);
  // A line down from the scroll bar moves the text by one line.
  Log().Take();
  WinSendMsg(mle, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(0, SB_LINEDOWN));
  EXPECT_EQ(Send(mle, MLM_QUERYFIRSTCHAR), ULONG(Send(mle, MLM_CHARFROMLINE, MPFROMLONG(101))));
  EXPECT_EQ(Log().Take(), std::vector<USHORT>{MLN_VSCROLL});
  // Page Down keeps the caret in view.
  Send(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
  EXPECT_EQ(Send(mle, MLM_QUERYFIRSTCHAR), 0u);
  Keys({"PageDown"});
  EXPECT_GT(Send(mle, MLM_LINEFROMCHAR, MPFROMLONG(-1)), 5u);
}

TEST_F(Mle, TheWheelScrollsThreeLinesANotch) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  const HWND mle = Make(MLS_BORDER | MLS_VSCROLL, text.c_str());
  const auto firstLine = [&] {
    return Send(mle, MLM_LINEFROMCHAR, MPFROMLONG(LONG(Send(mle, MLM_QUERYFIRSTCHAR))));
  };
  ASSERT_TRUE(Os2TestWheel(mle, -2));
  EXPECT_EQ(firstLine(), 6u);
  ASSERT_TRUE(Os2TestWheel(mle, 1));
  EXPECT_EQ(firstLine(), 3u);
}

TEST_F(Mle, AMegabyteImportsScrollsAndPaints) {
  const HWND mle = Make(MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP | MLS_READONLY, "", 400, 250);
  std::string report;
  // Each line contains the size reached so far, so no two are alike, and a lost or misplaced piece
  // would show in the final comparison.
  while (report.size() < (1u << 20))
    report += "Scanning member " + std::to_string(report.size()) + " of the archive: OK\r\n";
  Send(mle, MLM_DISABLEREFRESH);
  Import(mle, report, MLFIE_CFTEXT, 65536);
  Send(mle, MLM_ENABLEREFRESH);
  const ULONG lines = Send(mle, MLM_QUERYLINECOUNT);
  // Wrapping can only add rows to those made by line ends, so the count is a lower bound.
  EXPECT_GE(lines, ULONG(std::count(report.begin(), report.end(), '\n')));
  Send(mle, MLM_SETFIRSTCHAR, MPFROMLONG(Send(mle, MLM_QUERYTEXTLENGTH)));
  // The roughly 24,000 line ends count once each, leaving about 1.02 million characters, so a
  // first visible position above a million means the view is near the end.
  EXPECT_GT(Send(mle, MLM_QUERYFIRSTCHAR), 1000000u);
  EXPECT_TRUE(WinUpdateWindow(mle));
  EXPECT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Export(mle, MLFIE_CFTEXT, 1 << 16), report);
}

TEST(MleLook, ShowsItsTextInTheFrameWithScrollBars) {
  Host host;
  const HWND mle = host.Make(WC_MLE, MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP,
                             "A comment of the archive,\r\nwritten over two lines and wrapped at "
                             "the width of the field.",
                             10, 10, 260, 120, nullptr);
  ASSERT_NE(mle, NULLHANDLE);
  Send(mle, MLM_SETSEL, MPFROMLONG(2), MPFROMLONG(9));
  ASSERT_TRUE(Os2TestIdle(20000));
  // The picture is saved only when the variable names a file; an ordinary run skips this.
  if (const char* shot = std::getenv("EDIT_SCREENSHOT")) {
    EXPECT_TRUE(Os2TestScreenshot(shot));
  }
  // OwnerProc relies on this code to tell the field from a single-line one when it handles an
  // overflow.
  EXPECT_EQ(Send(mle, WM_QUERYDLGCODE), ULONG(DLGC_MLE));
}

}  // namespace
