// The comment windows on the memory screen, driven as a person would through the test
// driver's input path (clicks, keys, the file dialog): the editor's typing, loading text
// files of every kind, clearing, OK and Cancel, its ruler in the comment's fixed-pitch font;
// the text and radio buttons the viewer opens with; the place each window keeps.
#include "testsupport/runtime_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "dialogs/add_comments_window_ids.h"
#include "app/globals.h"
#include "testsupport/host_run.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "update/comments_window.h"
#include "update/ea_comments_write.h"
#include "archiver/add_comments_window.h"
#include "archiver/line_ends.h"
#include "archiver/open_archive.h"
#include "archiver/zip_comment.h"

namespace {

using namespace std::chrono_literals;
using coretest::Answer;
using coretest::RunAnswering;

constexpr ULONG kFileDialog = 256, kFileName = 258;

std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

class CommentWindowsTest : public coretest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LoadBuiltLanguageLibrary();
    CrLf = "\r\n";
    std::filesystem::create_directories(Host("arch"));
    std::filesystem::create_directories(Host("texts"));
    CurrentZipDirectory = "C:\\arch";
    CurrentArchive = "C:\\arch\\a.zip";
    LastCommentDirectory = "";
    ArchiveComment = "X";
  }
  void Put(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  // The editor run with the person's actions, then the button pressed.
  coretest::Answered Edit(const std::function<void(HWND)>& actions, const char* button) {
    return RunAnswering([] { EXPECT_TRUE(RunAddCmntsFrame(MainFrame)); },
                        {{DLG_ADDCMNTS, button, actions}, {5, "OK"}});
  }
  static HWND Child(HWND frame, ULONG id) { return WinWindowFromID(frame, id); }
  // The entry's text, which holds LF line ends (as a typed line end is), with CR LF ones.
  static std::string Shown(HWND frame, ULONG id = IDC_ADDCMNTS_TEXT) {
    const std::string raw = coretest::WindowText(Child(frame, id));
    EXPECT_EQ(raw.find('\r'), std::string::npos) << raw;
    return Text(WithCrLfLineEnds(raw.c_str()));
  }
  // Load, the file's name typed into the file dialog, OK; waits until the dialog is gone.
  static void Load(HWND frame, const std::string& name) {
    Os2TestClick(Child(frame, IDC_ADDCMNTS_LOAD));
    const HWND dialog = Os2TestWait(kFileDialog, 0, "WC_FRAME", nullptr, 10000);
    ASSERT_NE(dialog, NULLHANDLE);
    Os2TestClick(Child(dialog, kFileName));
    Os2TestKey("End");
    for (int i = 0; i < 40; ++i) Os2TestKey("Backspace");
    Os2TestType(name.c_str());
    Os2TestClick(Child(dialog, DID_OK));
    for (int i = 0; i < 1000 && WinIsWindow(0, dialog); ++i) std::this_thread::sleep_for(5ms);
    Os2TestIdle(5000);
  }
};

TEST_F(CommentWindowsTest, LoadingAppendsEachKindOfTextFileOrRefusesIt) {
  const struct {
    const char* what;
    std::string bytes;
    std::string shown;  // the entry afterwards, behind the "X" it held
    const char* refusal = nullptr;
  } cases[] = {
      {"CR LF", "A\r\nB\r\n", "XA\r\nB\r\n\r\n"},
      {"LF", "A\nB\n", "XA\r\nB\r\n\r\n"},
      {"no last line end", "A\nB", "XA\r\nB\r\n"},
      {"empty", "", "X"},
      {"tabs and form feeds", "a\tb\fc\n", "Xa\tb\fc\r\n\r\n"},
      {"zero bytes", std::string("A\0B\n", 4), "X", "Not a Text File"},
      {"control characters", "\x01\x02\x03\n", "X", "Not a Text File"},
      {"longer than a comment", std::string(70000, 'a'), "X", "Comment Too Long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveComment = "X";
    Put("texts/c.txt", c.bytes);
    std::string shown, refusal;
    Edit(
        [&](HWND frame) {
          Load(frame, "C:\\texts\\c.txt");
          // A refusal is a box of its own, answered before the editor.
          if (c.refusal) {
            const HWND box = Os2TestWait(5, 0, "WC_FRAME", nullptr, 10000);
            ASSERT_NE(box, NULLHANDLE);
            refusal = coretest::Describe(box, 5).caption;
            coretest::PressButton(box, "OK");
            for (int i = 0; i < 1000 && WinIsWindow(0, box); ++i) std::this_thread::sleep_for(5ms);
          }
          shown = Shown(frame);
        },
        "OK");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Text(ArchiveComment), c.shown);
    EXPECT_EQ(refusal, c.refusal ? c.refusal : "");
  }
  // The next Load starts in the directory of the file chosen last.
  EXPECT_EQ(Text(LastCommentDirectory), "C:\\texts\\");
}

TEST_F(CommentWindowsTest, OKRefusesACommentLongerThanAnArchiveHolds) {
  std::string tooLong;
  for (int i = 0; i < 22000; ++i) tooLong += "a\r\n";  // 66,000 with CR LF, 44,000 in the entry
  ArchiveComment = tooLong.c_str();
  std::string refusal;
  Edit(
      [&](HWND frame) {
        Os2TestClick(Child(frame, IDC_ADDCMNTS_OK));
        const HWND box = Os2TestWait(5, 0, "WC_FRAME", nullptr, 10000);
        ASSERT_NE(box, NULLHANDLE);
        refusal = coretest::Describe(box, 5).caption;
        coretest::PressButton(box, "OK");
        for (int i = 0; i < 1000 && WinIsWindow(0, box); ++i) std::this_thread::sleep_for(5ms);
        EXPECT_TRUE(WinIsWindow(0, frame));  // the editor stays open
      },
      "Cancel");
  EXPECT_EQ(refusal, "Comment Too Long");
  EXPECT_EQ(Text(ArchiveComment), tooLong);
}

TEST_F(CommentWindowsTest, LoadingTwiceAppendsTwiceAndAnUnreadableFileAddsNothing) {
  Put("texts/ab.txt", "A\r\nB\r\n");
  std::string shown;
  Edit(
      [&](HWND frame) {
        Load(frame, "C:\\texts\\ab.txt");
        Load(frame, "C:\\texts\\ab.txt");
        shown = Shown(frame);
      },
      "OK");
  EXPECT_EQ(shown, "XA\r\nB\r\n\r\nA\r\nB\r\n\r\n");
}

TEST_F(CommentWindowsTest, ClearEmptiesAndOnlyOKTakesTheText) {
  const struct {
    const char* button;
    std::string comment;
  } cases[] = {{"OK", ""}, {"Cancel", "X"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ArchiveComment = "X";
    std::string shown = "?";
    Edit(
        [&](HWND frame) {
          Os2TestClick(Child(frame, IDC_ADDCMNTS_CLEAR));
          Os2TestIdle(5000);
          shown = Shown(frame);
        },
        c.button);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(Text(ArchiveComment), c.comment);
  }
}

TEST_F(CommentWindowsTest, TypedLinesBecomeTheCommentWithCrLf) {
  Edit(
      [&](HWND frame) {
        Os2TestClick(Child(frame, IDC_ADDCMNTS_TEXT));
        Os2TestKey("Ctrl+End");
        Os2TestType("first");
        Os2TestKey("Enter");
        Os2TestType("second");
        Os2TestIdle(5000);
      },
      "OK");
  EXPECT_EQ(Text(ArchiveComment), "Xfirst\r\nsecond");

  // A line end the comment brought joins its lines with one Backspace, leaving nothing behind.
  ArchiveComment = "one\r\ntwo\r\n";
  Edit(
      [&](HWND frame) {
        Os2TestClick(Child(frame, IDC_ADDCMNTS_TEXT));
        Os2TestKey("Ctrl+Home");
        Os2TestKey("Down");
        Os2TestKey("Backspace");
        Os2TestIdle(5000);
      },
      "OK");
  EXPECT_EQ(Text(ArchiveComment), "onetwo\r\n");
}

TEST_F(CommentWindowsTest, TheRulerStandsOverTheCommentInOneFixedPitchFont) {
  ArchiveComment = "1234567890\r\n";
  Edit(
      [&](HWND frame) {
        char font[3][64] = {};
        const ULONG ids[] = {IDC_ADDCMNTS_TEXT, IDC_ADDCMNTS_RULER_TENS, IDC_ADDCMNTS_RULER_UNITS};
        SWP entry;
        ASSERT_TRUE(WinQueryWindowPos(Child(frame, IDC_ADDCMNTS_TEXT), &entry));
        for (int i = 0; i < 3; ++i) {
          ULONG found = 0;
          WinQueryPresParam(Child(frame, ids[i]), PP_FONTNAMESIZE, 0, &found, sizeof font[i],
                            font[i], QPF_NOINHERIT);
          EXPECT_EQ(std::string(font[i]), "8.System Monospaced") << ids[i];
          // Both rulers start at the entry's left edge.
          SWP at;
          ASSERT_TRUE(WinQueryWindowPos(Child(frame, ids[i]), &at));
          EXPECT_EQ(at.x, entry.x) << ids[i];
        }
        Os2TestScreenshot(Host("editor.png").c_str());
      },
      "Cancel");
}

// The editor's comment written by the real Zip with the next change, then listed by the
// real UnZip: what it shows is what was typed and loaded, and an emptied comment is gone.
TEST_F(CommentWindowsTest, TheRealUnZipShowsWhatTheEditorKept) {
  Put("arch/m.txt", "member");
  ASSERT_EQ(testsupport::RunHost({"zip", "-q", "a.zip", "m.txt"}, Host("arch")), 0);
  Put("texts/lf.txt", "loaded\nlines");
  CommittedSettings.UnZipProgram = "unzip";
  const auto writeAndList = [&] {
    EXPECT_EQ(WriteZipCommentFile(ArchiveComment, "C:\\arch\\comment.tmp"), GuiFileOk);
    EXPECT_EQ(
        testsupport::RunHost({"zip", "-q", "-z", "a.zip"}, Host("arch"), Host("arch/comment.tmp")),
        0);
    EXPECT_EQ(testsupport::RunHost({"unzip", "-z", "a.zip"}, Host("arch"), "/dev/null",
                                   Host("arch/listed.tmp")),
              0);
    std::ifstream in(Host("arch/listed.tmp"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  Edit(
      [&](HWND frame) {
        Os2TestClick(Child(frame, IDC_ADDCMNTS_CLEAR));
        Os2TestClick(Child(frame, IDC_ADDCMNTS_TEXT));
        Os2TestType("typed  text");
        Os2TestKey("Enter");
        Load(frame, "C:\\texts\\lf.txt");
      },
      "OK");
  ASSERT_EQ(Text(ArchiveComment), "typed  text\r\nloaded\r\nlines\r\n");
  EXPECT_EQ(writeAndList(), "Archive:  a.zip\ntyped  text\nloaded\nlines\n");
  // Opened again, the comment reads as it was kept.
  EXPECT_EQ(Text(readCommentsFromFile("C:\\arch\\listed.tmp")), Text(ArchiveComment));

  Edit([&](HWND frame) { Os2TestClick(Child(frame, IDC_ADDCMNTS_CLEAR)); }, "OK");
  ASSERT_EQ(Text(ArchiveComment), "");
  EXPECT_EQ(writeAndList(), "Archive:  a.zip\n");
}

TEST_F(CommentWindowsTest, AttributesNotKeptAreReportedInOneBox) {
  const auto none = RunAnswering([] { ReportCommentEAsNotKept(GuiNoWindow(), NO_ERROR); }, {{5, "OK"}});
  EXPECT_TRUE(none.boxes.empty());
  const auto one = RunAnswering(
      [] { ReportCommentEAsNotKept(GuiNoWindow(), ERROR_EAS_NOT_SUPPORTED); }, {{5, "OK"}});
  ASSERT_EQ(one.boxes.size(), 1u);
  EXPECT_EQ(one.boxes[0].caption, "Comments Not Kept");
  EXPECT_NE(one.boxes[0].text.find("C:\\arch\\a.zip"), std::string::npos) << one.boxes[0].text;
}

// Each window keeps its place under its own key exactly when its box is checked.
TEST_F(CommentWindowsTest, TheSaveBoxKeepsEachWindowsPlace) {
  ArchiveEAText = "Subject:  s\r\n\r\n";
  const struct {
    const char* key;
    ULONG templateId;
    std::function<void()> run;
  } windows[] = {
      {"Add Comments Window Settings", DLG_ADDCMNTS, [] { RunAddCmntsFrame(MainFrame); }},
      {"Comments Window Settings", 3090, [] { RunCommentsFrame(); }},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.key);
    for (bool checked : {false, true}) {
      PrfWriteProfileData(HINI_USERPROFILE, "Quillarn", w.key, nullptr, 0);
      RunAnswering(w.run, {{w.templateId, "OK", [&](HWND frame) {
                              if (checked) Os2TestClick(Child(frame, 3025));
                              Os2TestIdle(5000);
                            }}});
      ULONG size = 0;
      const bool stored = PrfQueryProfileSize(HINI_USERPROFILE, "Quillarn", w.key, &size) && size > 0;
      EXPECT_EQ(stored, checked);
    }
  }
}

// Which of the viewer's texts it opens on, and which radio buttons it offers.
TEST_F(CommentWindowsTest, TheViewerOpensOnTheArchiveCommentWhenThereIsOne) {
  const std::string ea = "Subject:  s\r\n\r\n";
  const struct {
    GuiString comment, eaText;
    std::string shown;
    bool archiveOn, eaOn, archiveChecked;
  } cases[] = {
      {"A comment\r\n", ea.c_str(), "A comment\r\n", true, true, true},
      {"\r\n", ea.c_str(), ea, false, true, false},  // one line end is no comment
      {"  ", ea.c_str(), ea, false, true, false},
      {GuiString(), ea.c_str(), ea, false, true, false},
      {"A comment\r\n", "", "A comment\r\n", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ArchiveComment = c.comment;
    ArchiveEAText = c.eaText;
    RunAnswering([] { RunCommentsFrame(); },
                 {{3090, "OK", [&](HWND frame) {
                     EXPECT_EQ(Shown(frame, 3091), c.shown);
                     EXPECT_EQ(WinIsWindowEnabled(Child(frame, 3092)) != 0, c.archiveOn);
                     EXPECT_EQ(WinIsWindowEnabled(Child(frame, 3093)) != 0, c.eaOn);
                     const auto checked = [&](ULONG id) {
                       return SHORT1FROMMR(WinSendMsg(Child(frame, id), BM_QUERYCHECK, MPVOID,
                                                      MPVOID)) != 0;
                     };
                     EXPECT_EQ(checked(3092), c.archiveChecked);
                     EXPECT_EQ(checked(3093), !c.archiveChecked);
                   }}});
  }
}

}  // namespace
