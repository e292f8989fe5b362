// The main window's dialog procedure on its real template: messages reaching their event
// procedures (seen in the trace log), the nesting guard, the help line, minimize and
// restore, the pop-up menu, activation, the hidden-buttons layout and the ways out.
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/trace_log.h"
#include "app/window_placement.h"
#include "events_fixture.h"
#include "gui/properties.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_menu.h"
#include "qlnls_texts.h"

namespace {

using eventstest::BoxWatcher;
using eventstest::MainWindowTest;
using eventstest::WindowText;

constexpr USHORT CheckStateProperty = 15;

// Reads the window's own style bit, whatever the state of its parents, so a control can count as
// shown while the main window is still hidden.
bool HasVisibleStyle(HWND window) {
  return (WinQueryWindowULong(window, QWL_STYLE) & WS_VISIBLE) != 0;
}

class MainEventsTest : public MainWindowTest {
 protected:
  // Starts a fresh trace log in the test's directory.
  void StartLog() {
    // The row loop relies on one log per message, since an entry left by an earlier row would
    // satisfy or spoil a later row's search.
    LogEnabled = 1;
    LogOpen(Os2Name("debug.log").c_str());
  }
  // Reads the whole log through its host path, while StartLog opens it by its OS/2 name. A file
  // that cannot be opened gives an empty text, which fails a row that expects an entry and passes
  // a row that expects none.
  std::string LogText() const {
    std::ifstream in(Host("debug.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void SetBox(ULONG id, SHORT checked) {
    GuiWindowRef box;
    GuiSetProperty(GuiControlFromId(MainFrame, box, id, "Checkbox"), CheckStateProperty, checked);
  }
  // The save follows the new text, so that this text is what the help line gives way to: the
  // pointer test expects it back wherever no help applies.
  void ShowActivity(const char* text) {
    MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, text);
    MainStatusBarField1Save();
  }
};

struct EventRow {
  ULONG message;
  USHORT id;
  // Used for WM_CONTROL rows only. A WM_COMMAND row leaves it 0, and the command source takes its
  // place in the message.
  USHORT code;
  const char* entry;  // what the trace log shows of the procedure run; null: no event ran
};

TEST_F(MainEventsTest, MessagesReachTheirEventProcedures) {
  const EventRow rows[] = {
      {WM_COMMAND, IDC_MAIN_VIEW, 0, "MainFrame.ViewFileButton.Click/"},
      {WM_COMMAND, IDC_MAIN_PRINT, 0, "MainFrame.PrintButton.Click/"},
      {WM_COMMAND, IDC_MAIN_COMMENTS, 0, "MainFrame.CommentsButton.Click/"},
      {WM_COMMAND, IDC_MAIN_SEARCH, 0, "/MainFrame.SearchButton.Click--"},
      {WM_COMMAND, IDC_MAIN_SAVEAS, 0, "MainFrame.SaveAsButton.Click/"},
      {WM_COMMAND, IDC_MAIN_DELETE, 0, "MainFrame.DeleteFileButton.Click/"},
      {WM_COMMAND, IDC_MAIN_HELP, 0, "MainFrame.HelpButton.Click/"},
      // CheckOut (3027) opens its window modally: the CheckOut end-to-end tests click it.
      // The windows of these buttons do not exist: nothing runs.
      {WM_COMMAND, IDC_MAIN_UNZIP, 0, nullptr},
      {WM_COMMAND, 4711, 0, nullptr},
      {WM_CONTROL, IDC_MAIN_LUMORA, BN_CLICKED, "MainFrame.LumoraCheck.Click/"},
      {WM_CONTROL, IDC_MAIN_AUTOCOMMENTS, BN_CLICKED, "MainFrame.AutoCommentsCheck.Click/"},
      {WM_CONTROL, IDC_MAIN_EXTENDED_SELECTION, BN_CLICKED, "MainFrame.Mult_ExtCheck.Click/"},
      {WM_CONTROL, IDC_MAIN_SAVE_SETTINGS, BN_CLICKED, "MainFrame.SaveSettingsCheck.Click/"},
      {WM_CONTROL, IDC_MAIN_LIST, LN_ENTER, "MainFrame.ListZipM.Enter/"},
      {WM_CONTROL, IDC_MAIN_LUMORA, BN_DBLCLICKED, nullptr},
      {WM_CONTROL, IDC_MAIN_LIST_TITLE, BN_CLICKED, nullptr},
  };
  BoxWatcher boxes;
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.id);
    StartLog();
    // Both messages carry the control id in the low half of the first parameter. The high half is
    // the source for a command and the notification code for a control, which is how BN_CLICKED
    // and BN_DBLCLICKED on the same check box become two different rows.
    const MPARAM first = row.message == WM_COMMAND ? MPFROM2SHORT(row.id, CMDSRC_PUSHBUTTON)
                                                   : MPFROM2SHORT(row.id, row.code);
    EXPECT_EQ(LONGFROMMR(Send(row.message, first, MPFROMHWND(Control(row.id)))), 0);
    // A thread the event started reports its end to this row's log.
    for (int i = 0; i < 15; ++i) {
      // Fifteen rounds of 10 ms give each row at least 150 ms, about 2.4 s for the 16 rows.
      // Pumping within the wait lets this thread handle what other threads post before the log is
      // read and the next row replaces it.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Pump();
    }
    std::string log = LogText();
    if (row.entry != nullptr) {
      EXPECT_NE(log.find(row.entry), std::string::npos) << log;
    } else {
      // The main window becomes active again when a window that an earlier row opened
      // has closed; that is no event of this row.
      for (size_t at; (at = log.find("MainFrame.Activate/")) != std::string::npos;)
        log.erase(at, std::strlen("MainFrame.Activate/"));
      // Any procedure of the main window fails the row here, not just one belonging to the row's
      // own control.
      EXPECT_EQ(log.find("MainFrame."), std::string::npos) << log;
    }
  }
  LogEnabled = 0;
}

TEST_F(MainEventsTest, ControlEventsNestAtMostFiveDeep) {
  // The box is checked first so that the two outcomes differ: an event that runs sets
  // SavePositionOnExit to 1, a refused one leaves it 0.
  SetBox(IDC_MAIN_SAVE_SETTINGS, 1);
  const MPARAM click = MPFROM2SHORT(IDC_MAIN_SAVE_SETTINGS, BN_CLICKED);
  {
    BoxWatcher boxes;
    // The counter is set by hand in place of real nested events. At the limit the click must be
    // refused with a box and the counter left as it was; a refusal that still counted down would
    // let later events nest too deep.
    GuiEventDepth = GUI_MAX_EVENT_DEPTH;
    Send(WM_CONTROL, click, MPFROMHWND(Control(IDC_MAIN_SAVE_SETTINGS)));
    EXPECT_EQ(SavePositionOnExit, 0);
    EXPECT_EQ(GuiEventDepth.load(), GUI_MAX_EVENT_DEPTH);
    EXPECT_EQ(boxes.captions(), std::vector<std::string>{"Runtime Error"});
  }
  // One below the limit the same click runs, and the counter is back at its earlier value once the
  // procedure has ended.
  GuiEventDepth = GUI_MAX_EVENT_DEPTH - 1;
  Send(WM_CONTROL, click, MPFROMHWND(Control(IDC_MAIN_SAVE_SETTINGS)));
  EXPECT_EQ(SavePositionOnExit, 1);
  EXPECT_EQ(GuiEventDepth.load(), GUI_MAX_EVENT_DEPTH - 1);
  // The counter is global, so it goes back to 0 or events in later tests would start close to the
  // limit.
  GuiEventDepth = 0;
}

TEST_F(MainEventsTest, HelpLineFollowsThePointer) {
  ShowActivity("Ready");
  struct Step {
    ULONG message;
    USHORT control;
    std::string shown;
    LONG lastControl;
  };
  // The order matters, as each step starts from the text and the control the step before left. The
  // list title has no help text, so it brings back the saved text and clears LastHelpControl; the
  // second mouse move checks that nothing changes when there is no help to take away.
  const Step steps[] = {
      {WM_CONTROLPOINTER, IDC_MAIN_UNZIP, WLS(TXT_HELPLINE_UNZIP).text(), IDC_MAIN_UNZIP},
      {WM_CONTROLPOINTER, IDC_MAIN_VIEW, WLS(TXT_HELPLINE_VIEW).text(), IDC_MAIN_VIEW},
      {WM_CONTROLPOINTER, IDC_MAIN_LIST_TITLE, "Ready", 0},
      {WM_CONTROLPOINTER, IDC_MAIN_OPEN, WLS(TXT_HELPLINE_OPEN).text(), IDC_MAIN_OPEN},
      {WM_CONTROLPOINTER, IDC_MAIN_LIST, WLS(TXT_HELPLINE_LIST).text(), IDC_MAIN_LIST},
      {WM_MOUSEMOVE, 0, "Ready", 0},
      {WM_MOUSEMOVE, 0, "Ready", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.control);
    // With an empty help text the comparison below could pass although nothing was shown.
    ASSERT_FALSE(step.shown.empty());
    Send(step.message, MPFROM2SHORT(step.control, 0), MPVOID);
    EXPECT_EQ(WindowText(StatusField1()), step.shown);
    EXPECT_EQ(LastHelpControl, step.lastControl);
  }

  // The same control again does not put its text back.
  Send(WM_CONTROLPOINTER, MPFROM2SHORT(IDC_MAIN_EXIT, 0), MPVOID);
  // This text stands in for the Exit help, so a second write of the help would be seen to replace
  // it.
  WinSetWindowText(StatusField1(), "changed");
  Send(WM_CONTROLPOINTER, MPFROM2SHORT(IDC_MAIN_EXIT, 0), MPVOID);
  EXPECT_EQ(WindowText(StatusField1()), "changed");
}

TEST_F(MainEventsTest, MinimizeHidesTheControlsAndRestoreShowsThem) {
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  const HWND list = Control(IDC_MAIN_LIST);
  const HWND exit = Control(IDC_MAIN_EXIT);
  // Only the flags are filled in: the window is told of the change but not resized. The structure
  // may be a local because Send returns with the message already answered.
  auto minMax = [](ULONG flags) {
    SWP swp{};
    swp.fl = flags;
    Send(WM_MINMAXFRAME, MPFROMP(&swp), MPVOID);
  };

  minMax(SWP_MAXIMIZE);
  EXPECT_TRUE(HasVisibleStyle(MainFrame.window));

  minMax(SWP_MINIMIZE);
  EXPECT_FALSE(HasVisibleStyle(MainFrame.window));
  EXPECT_FALSE(HasVisibleStyle(list));
  EXPECT_FALSE(HasVisibleStyle(exit));

  // With the buttons switched off, a restore brings back the list but leaves the Exit button
  // hidden. That also sets up the next restore, where the button can only become visible through
  // MainButtonsShown being 1.
  MainButtonsShown = 0;
  minMax(SWP_RESTORE);
  EXPECT_TRUE(HasVisibleStyle(list));
  EXPECT_FALSE(HasVisibleStyle(exit));

  MainButtonsShown = 1;
  minMax(SWP_RESTORE);
  EXPECT_TRUE(HasVisibleStyle(list));
  EXPECT_TRUE(HasVisibleStyle(exit));
  EXPECT_TRUE(HasVisibleStyle(Control(IDC_MAIN_STATUS_BAR)));
}

TEST_F(MainEventsTest, RightButtonOpensThePopupMenuOnce) {
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 1);
  // Looks for the menu window by its id rather than through MainPopupMenu, so the handle and the
  // window on the screen are checked separately.
  auto menuShown = [] { return Os2TestFind(0, kMainPopupMenuWindowId, nullptr, nullptr) != 0; };
  auto closeMenu = [&] {
    if (MainPopupMenu != NULLHANDLE) WinSendMsg(MainPopupMenu, MM_ENDMENUMODE, MPFROMSHORT(1), 0);
    Pump();
  };

  // A context-menu request with the pointer's x is the echo of a click: nothing opens.
  EXPECT_EQ(LONGFROMMR(Send(WM_CONTEXTMENU, MPFROM2SHORT(12, 40), MPVOID)), 0);
  EXPECT_FALSE(menuShown());

  Send(WM_BUTTON2UP, MPFROM2SHORT(30, 60), MPVOID);
  EXPECT_NE(MainPopupMenu, NULLHANDLE);
  EXPECT_TRUE(menuShown());
  closeMenu();
  EXPECT_FALSE(menuShown());

  // From the keyboard (x 0) it opens too.
  Send(WM_CONTEXTMENU, MPFROM2SHORT(0, 0), MPVOID);
  EXPECT_TRUE(menuShown());
  closeMenu();
}

TEST_F(MainEventsTest, ActivateShowsTheWindowExceptInUnZipMode) {
  for (SHORT unzipMode : {0, 1}) {
    SCOPED_TRACE(unzipMode);
    UnZipMode = unzipMode;
    // Hidden before each activation, so that being visible afterwards can only come from the
    // message.
    GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
    Send(WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(MainFrame.window));
    EXPECT_EQ(GuiGetProperty(MainFrame, GUIPROP_VISIBLE) != 0, unzipMode == 0);
  }
  UnZipMode = 0;
}

TEST_F(MainEventsTest, ListFillsTheWindowInTheHiddenButtonsLayout) {
  struct Row {
    SHORT buttonsShown, unzipMode;
    LONG height;
    bool fills;
  };
  const Row rows[] = {
      {0, 0, 400, true},
      {0, 0, 90, false},  // minimized
      {1, 0, 400, false},
      {0, 1, 400, false},
  };
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.buttonsShown << row.unzipMode << row.height);
    // 50 by 40 marks a list that was not laid out: rows that do not fill must still have this size
    // after the window is resized.
    GuiSetPropertyLong(list, GUIPROP_WIDTH, 50);
    GuiSetPropertyLong(list, GUIPROP_HEIGHT, 40);
    MainButtonsShown = row.buttonsShown;
    UnZipMode = row.unzipMode;
    WinSetWindowPos(MainFrame.window, 0, 0, 0, 500, row.height, SWP_SIZE);
    const LONG width = GuiGetPropertyLong(MainFrame, GUIPROP_WIDTH);
    const LONG height = GuiGetPropertyLong(MainFrame, GUIPROP_HEIGHT);
    EXPECT_EQ(GuiGetPropertyLong(list, GUIPROP_WIDTH), row.fills ? width - 2 * border : 50);
    // The list gets what the frame leaves free: a border on each side, and the title bar off the
    // height. With a border of 4 and a title bar of 20, a window 400 high would give 400 - 8 - 20
    // = 372. The horizontal border width serves for both directions.
    EXPECT_EQ(GuiGetPropertyLong(list, GUIPROP_HEIGHT),
              row.fills ? height - 2 * border - title : 40);
  }
  MainButtonsShown = 1;
  UnZipMode = 0;
}

TEST_F(MainEventsTest, EveryWayOutCleansUpOnce) {
  LanguageModule = 0;  // the clean-up then touches no file of the program
  CreateMainWindowMenu();
  struct Way {
    const char* name;
    ULONG message;
    MPARAM first;
    LONG answer;
  };
  const Way ways[] = {
      {"window close", WM_CLOSE, MPVOID, 0},
      {"Exit button", WM_COMMAND, MPFROM2SHORT(IDC_MAIN_EXIT, CMDSRC_PUSHBUTTON), 0},
      {"menu Exit", WM_COMMAND, MPFROM2SHORT(MenuExit, CMDSRC_MENU), 0},
      {"quit query", WM_GUIQUERYQUIT, MPVOID, 1},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The flag stays 1 after a way out, so it is cleared for each row; otherwise only the first
    // way would be tested as the one that cleans up.
    ExitCleanupDone = 0;
    EXPECT_EQ(LONGFROMMR(Send(way.message, way.first)), way.answer);
    EXPECT_EQ(ExitCleanupDone, 1);
    EXPECT_EQ(TakeQuits(), 1);
    // Every further way out finds the clean-up done.
    for (const Way& again : ways) Send(again.message, again.first);
    // Messages still waiting are handled before the count, so a second quit would show up here.
    // The first TakeQuits has already taken the one quit that is expected.
    Pump();
    EXPECT_EQ(TakeQuits(), 0);
  }
}

}  // namespace
