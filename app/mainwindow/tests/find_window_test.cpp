// The find window over a main list made from a real archive's listing, on the headless
// screen: a person types the text, ticks the box and presses Find and Cancel from a second
// thread while the window runs modally on the GUI thread, as the pop-up menu runs it.
#include "mainwindow/find_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/find_window_ids.h"
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "archiver/listing.h"
#include "archiver/run_prog.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "mainwindow/main_buttons.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr ULONG kWait = 20000;

// The archive's members that the searches look for, with their sizes and times. The
// archive holds them between filler members, so that the list scrolls; its lines are
// UnZip's listing of it.
struct Member {
  std::string name;
  size_t size;
  const char* time;
};
const Member kSought[] = {
    {"README", 100, "2021-07-14 09:30"},          {"docs/Readme.TXT", 1234, "2021-07-14 09:30"},
    {"src/main.cpp", 777, "2019-03-05 17:45"},    {"src/readme-notes.md", 55, "2021-07-14 09:30"},
    {"data/table.csv", 4321, "2021-07-14 09:30"},
};
constexpr int kFillers = 20;

std::vector<Member> ArchiveMembers() {
  auto filler = [](int n) {
    return Member{"fill/f" + std::to_string(n) + ".bin", 10, "2020-01-01 12:00"};
  };
  std::vector<Member> members;
  for (int n = 0; n < kFillers; ++n) members.push_back(filler(n));
  members.insert(members.end(), std::begin(kSought), std::end(kSought));
  for (int n = kFillers; n < 2 * kFillers; ++n) members.push_back(filler(n));
  return members;
}

fs::path root;
std::vector<GuiString> archiveLines;

std::string WindowText(HWND window) {
  char text[512] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Zips the members with the real Zip and turns UnZip's listing into main-list lines.
void MakeArchiveLines() {
  const fs::path content = root / "content";
  const std::vector<Member> members = ArchiveMembers();
  std::string names;
  for (const Member& m : members) {
    const fs::path file = content / m.name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << std::string(m.size, 'x');
    Run("touch -d '" + std::string(m.time) + "' " + Quoted(file));
    names += " " + m.name;
  }
  const fs::path archive = root / "sample.zip";
  Run("cd " + Quoted(content) + " && zip -q -X " + Quoted(archive) + names);
  Run("unzip -lqq " + Quoted(archive) + " > " + Quoted(root / "listing.txt"));

  std::string listing;
  ASSERT_TRUE(Os2PathFromHost((root / "listing.txt").string(), listing));
  ListingFormat format;
  format.unzipVersion = "6.00";
  format.userDateOrder = kDateOrderYearMonthDay;
  format.dateSeparator = "-";
  MainListing read;
  ASSERT_EQ(ReadMainListing(listing.c_str(), format, read), GuiFileOk);
  archiveLines = read.lines;
  ASSERT_EQ(archiveLines.size(), members.size());
}

// The main window stands in for the program's: its template with no events of its own.
MRESULT TestMainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events(MainFrame, "MainFrame");
  return events.dispatch(window, message, first, second);
}

// What a person does in the find window and sees in it and in the main window.
class Person {
 public:
  explicit Person(HWND frame) : frame_(frame) {}

  HWND frame() const { return frame_; }
  HWND item(ULONG id) const { return WinWindowFromID(frame_, id); }
  static HWND mainItem(ULONG id) { return WinWindowFromID(MainFrame.window, id); }
  static HWND statusField1() {
    return WinWindowFromID(mainItem(IDC_MAIN_STATUS_BAR), IDC_MAIN_STATUS_ACTIVITY);
  }

  void type(const std::string& text) {
    Os2TestClick(item(IDC_FIND_TEXT));
    Os2TestKey("End");
    Os2TestType(text.c_str());
    idle();
  }
  void erase() {
    Os2TestClick(item(IDC_FIND_TEXT));
    Os2TestKey("End");
    for (size_t n = WindowText(item(IDC_FIND_TEXT)).size(); n > 0; --n) Os2TestKey("Backspace");
    idle();
  }
  void press(ULONG id) {
    Os2TestClick(item(id));
    idle();
  }
  void find() { press(IDC_FIND_FIND); }
  void key(const char* name) {
    Os2TestKey(name);
    idle();
  }
  // A click on the line of the main list, whose extended selection then holds it alone.
  void selectInMainList(LONG line) {
    const HWND list = mainItem(IDC_MAIN_LIST);
    WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
    WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(line), MPFROMLONG(TRUE));
    idle();
  }

  std::vector<LONG> selection() const {
    std::vector<LONG> selected;
    const HWND list = mainItem(IDC_MAIN_LIST);
    for (LONG next = LIT_FIRST;;) {
      next = LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(next), MPVOID));
      if (next < 0) return selected;
      selected.push_back(next);
    }
  }
  LONG topLine() const {
    return LONGFROMMR(WinSendMsg(mainItem(IDC_MAIN_LIST), LM_QUERYTOPINDEX, MPVOID, MPVOID));
  }
  std::string result() const { return WindowText(item(IDC_FIND_RESULT)); }
  bool findEnabled() const { return info(item(IDC_FIND_FIND)).enabled; }
  static Os2WindowInfo info(HWND window) {
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.hwnd == window) return w;
    return {};
  }

 private:
  static void idle() { Os2TestIdle(kWait); }
  HWND frame_;
};

class FindWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = programtest::StartRuntime("find");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(programtest::LoadBuiltLanguageLibrary());
    MakeArchiveLines();

    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", TestMainFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktop()), 1);
    WinShowWindow(MainFrame.window, TRUE);

    // The selection counter runs beside the find window, as in the program.
    ASSERT_EQ(CreateRunProgSemaphores(), NO_ERROR);
    ThdMainSelectCountHandle = GuiThreadStart(ThdMainSelectCount, ThreadStackSize, MainFrame);
  }
  static void TearDownTestSuite() {
    SelectCountStop = 1;
    DosPostEventSem(SelectionChanged);
    // The counter may be sending to the main window: keep answering while it ends.
    const HAB hab = GuiGetApp().anchorBlock;
    while (GuiThreadAlive(ThdMainSelectCountHandle.record())) {
      QMSG message{};
      while (WinPeekMsg(hab, &message, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &message);
      DosSleep(10);
    }
    GuiDestroyWindow(MainFrame);
  }

  // The main list holds exactly the lines.
  static void FillMainList(const std::vector<GuiString>& lines) {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    GuiListClear(list);
    for (const GuiString& line : lines) GuiListInsert(list, LIT_END, line);
  }

  static LONG LineOf(const char* member) {
    for (size_t i = 0; i < archiveLines.size(); ++i)
      if (std::string(archiveLines[i].text()).ends_with(member)) return LONG(i);
    ADD_FAILURE() << "no line for " << member;
    return -1;
  }

  // Opens the find window as the menu command does and lets the person act in it; a
  // window the person leaves open is closed with Cancel.
  static void RunFind(const std::function<void(Person&)>& act) {
    std::atomic<bool> done = false;
    std::thread person([&act, &done] {
      const HWND frame = Os2TestWait(DLG_FIND, 0, "WC_FRAME", nullptr, kWait);
      EXPECT_NE(frame, NULLHANDLE);
      if (frame != NULLHANDLE) {
        Os2TestIdle(kWait);
        Person p(frame);
        act(p);
        if (WinIsWindow(0, frame)) {
          WinSetWindowText(Person::statusField1(), "");
          p.press(IDC_FIND_CANCEL);
        }
      }
      done = true;
    });
    GuiDefineFrame(FindFrame, DLG_FIND, "Dialog", FindFrameDlgProc, 0);
    GuiShowModal(FindFrame, GuiDesktop());
    // The GUI thread keeps serving the main window (the selection counter writes to it)
    // until the person is done.
    QMSG message{};
    while (!done) {
      while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(GuiGetApp().anchorBlock, &message);
      DosSleep(5);
    }
    person.join();
  }

  void SetUp() override { FillMainList(archiveLines); }
};

TEST_F(FindWindow, OpensAtTheTopRightWithItsTextsAndFindFollowsTheEntry) {
  RunFind([](Person& p) {
    EXPECT_EQ(WindowText(p.frame()), "Vel Quillarn(TM) - Find");
    EXPECT_EQ(WindowText(p.item(IDC_FIND_FIND)), "~Find");
    EXPECT_EQ(WindowText(p.item(IDC_FIND_CANCEL)), "~Cancel");
    EXPECT_EQ(WindowText(p.item(IDC_FIND_LABEL)), "Find:");
    EXPECT_EQ(WindowText(p.item(IDC_FIND_HIGHLIGHT_ALL)), "~Highlight all that match");
    EXPECT_EQ(p.result(), "");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), p.item(IDC_FIND_TEXT));
    const Os2WindowInfo frame = Person::info(p.frame());
    SWP screen{};
    WinQueryWindowPos(HWND_DESKTOP, &screen);
    EXPECT_EQ(frame.x + frame.cx, screen.cx);
    EXPECT_EQ(frame.y + frame.cy, screen.cy);

    EXPECT_FALSE(p.findEnabled());
    p.type("r");
    EXPECT_TRUE(p.findEnabled());
    p.erase();
    EXPECT_FALSE(p.findEnabled());

    // Any change of the text clears the selection, so a new text is searched from the top.
    p.type("readme");
    p.find();
    EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf("README")});
    p.type("-notes");
    EXPECT_TRUE(p.selection().empty());
    p.find();
    EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf("src/readme-notes.md")});
  });
}

TEST_F(FindWindow, MatchesAnywhereInTheLineWithoutRegardToCase) {
  struct Case {
    const char* text;
    const char* member;
  } cases[] = {
      {"readme", "README"},               // lower case finds upper case
      {"README.txt", "docs/Readme.TXT"},  // mixed case either side
      {"4321", "data/table.csv"},         // the length column
      {"19-03-05", "src/main.cpp"},       // the date column
      {"17:45", "src/main.cpp"},          // the time column
      {"E-NO", "src/readme-notes.md"},    // across a "-" inside the name
  };
  RunFind([&cases](Person& p) {
    for (const Case& c : cases) {
      p.erase();
      p.type(c.text);
      p.find();
      const LONG line = LineOf(c.member);
      EXPECT_EQ(p.selection(), std::vector<LONG>{line}) << c.text;
      EXPECT_EQ(p.topLine(), line) << c.text;
      EXPECT_EQ(p.result(), "") << c.text;
    }
    EXPECT_EQ(WindowText(Person::statusField1()), "Finding . . . done");
  });
}

TEST_F(FindWindow, StepsThroughTheMatchesThenReportsNotFoundAndStartsAgainAtTheTop) {
  RunFind([](Person& p) {
    p.type("readme");
    for (const char* member : {"README", "docs/Readme.TXT", "src/readme-notes.md"}) {
      p.find();
      EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf(member)}) << member;
    }
    // Past the last match: the selection stays as it was.
    p.find();
    EXPECT_EQ(p.result(), "Not found");
    EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf("src/readme-notes.md")});
    EXPECT_TRUE(p.findEnabled());

    p.find();
    EXPECT_EQ(p.result(), "");
    EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf("README")});

    // A line the user selects in the main list is where the next Find goes on from.
    p.selectInMainList(LineOf("src/main.cpp"));
    p.find();
    EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf("src/readme-notes.md")});

    // A text that is in no line keeps the selection.
    p.erase();
    p.type("zzz");
    p.selectInMainList(LineOf("data/table.csv"));
    p.find();
    EXPECT_EQ(p.result(), "Not found");
    EXPECT_EQ(p.selection(), std::vector<LONG>{LineOf("data/table.csv")});
  });
}

TEST_F(FindWindow, HighlightAllSelectsEveryMatchAfterTheSelectionAndKeepsIt) {
  RunFind([](Person& p) {
    p.type("readme");
    p.key("Alt+H");
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(p.item(IDC_FIND_HIGHLIGHT_ALL), BM_QUERYCHECK, MPVOID, MPVOID)), 1);
    p.selectInMainList(LineOf("docs/Readme.TXT"));
    p.find();
    EXPECT_EQ(p.selection(),
              (std::vector<LONG>{LineOf("docs/Readme.TXT"), LineOf("src/readme-notes.md")}));

    // The next Find starts after the last match and finds nothing more.
    p.find();
    EXPECT_EQ(p.result(), "Not found");
    EXPECT_EQ(p.selection(),
              (std::vector<LONG>{LineOf("docs/Readme.TXT"), LineOf("src/readme-notes.md")}));

    p.find();
    EXPECT_EQ(p.selection(), (std::vector<LONG>{LineOf("README"), LineOf("docs/Readme.TXT"),
                                                LineOf("src/readme-notes.md")}));
  });
}

TEST_F(FindWindow, AListOfOneLineIsNeverSearched) {
  FillMainList({archiveLines[LineOf("README")]});
  RunFind([](Person& p) {
    p.type("readme");
    p.find();
    EXPECT_TRUE(p.selection().empty());
    EXPECT_EQ(p.result(), "");
    EXPECT_EQ(WindowText(Person::statusField1()), "Finding . . . done");
    EXPECT_TRUE(p.findEnabled());
  });
}

TEST_F(FindWindow, CancelStopsARunningSearchAndOtherwiseCloses) {
  FindStopRequested = 0;
  RunFind([](Person& p) {
    // While status field 1 says a search runs, Cancel and a close only ask it to stop.
    WinSetWindowText(Person::statusField1(), "Finding . . .");
    p.press(IDC_FIND_CANCEL);
    WinPostMsg(p.frame(), WM_CLOSE, MPVOID, MPVOID);
    Os2TestIdle(kWait);
    EXPECT_TRUE(WinIsWindow(0, p.frame()));
    EXPECT_EQ(FindStopRequested, 1);

    WinSetWindowText(Person::statusField1(), "Finding . . . done");
    WinPostMsg(p.frame(), WM_CLOSE, MPVOID, MPVOID);
    Os2TestIdle(kWait);
    EXPECT_FALSE(WinIsWindow(0, p.frame()));
  });
  EXPECT_EQ(FindFrame.window, NULLHANDLE);
}

}  // namespace
