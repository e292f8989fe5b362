// The main window's pop-up menu and accelerators on the headless screen: the menu's items,
// texts and initial states, the item statements, every accelerator key pressed through
// the test driver reaching DoMenuCommand with its id, the commands of the menu's own
// options and sort orders, disabled items only sounding the alarm, and ids that are no
// menu items doing nothing. What reached DoMenuCommand is read from the trace log, which
// it writes for every id.
#include "mainwindow/main_menu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
#include "app/main_window_services.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "archiver/run_prog.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "mainwindow/main_buttons.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "program_fixture.h"
#include "qlnls_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr ULONG kWait = 20000;
constexpr USHORT D = MIA_DISABLED, C = MIA_CHECKED, H = MIA_HILITED;
constexpr USHORT kSeparator = USHORT(MID_NONE);

fs::path root;

// The main window stands in for the program's: its template, every WM_COMMAND going to
// DoMenuCommand as the main window's pre-dispatch sends it, and a close dismissing it.
MRESULT TestMainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events(MainFrame, "MainFrame");
  if (message == WM_COMMAND) {
    DoMenuCommand(SHORT1FROMMP(first));
    return MRFROMLONG(0);
  }
  if (message == WM_MAINSETBUTTONS) {  // the selection counter's request
    SetMainButtonsUnlessHeld();
    return MRFROMLONG(0);
  }
  return events.dispatch(window, message, first, second);
}

HWND MainItem(ULONG id) { return WinWindowFromID(MainFrame.window, id); }

// Every item id of the menu.
std::vector<USHORT> AllItemIds() {
  std::vector<USHORT> ids;
  for (USHORT id = kMenuFirstItemId; id <= kMenuLastItemId; ++id) ids.push_back(id);
  return ids;
}

// The attributes of every item, to see that something changed nothing.
std::vector<USHORT> AttributeSnapshot() {
  std::vector<USHORT> attributes;
  for (USHORT id : AllItemIds())
    attributes.push_back(SHORT1FROMMR(
        WinSendMsg(MainPopupMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(0xFFFF))));
  return attributes;
}

// One entry of the trace log: the procedure field and the text.
struct LogEntry {
  std::string procedure;
  std::string text;
};

std::vector<LogEntry> ReadLog() {
  std::vector<LogEntry> entries;
  std::ifstream in(root / "debug.log");
  std::string line, heading;
  while (std::getline(in, line)) {
    if (line.starts_with(": ")) {
      entries.push_back({heading.substr(0, heading.find('/')), line.substr(2)});
    } else {
      heading = line;
    }
  }
  return entries;
}

// The ids that reached DoMenuCommand since the log was begun, in order.
std::vector<USHORT> CommandsReached() {
  std::vector<USHORT> ids;
  for (const LogEntry& e : ReadLog())
    if (e.procedure == "DoMenuCommand") ids.push_back(USHORT(std::stoi(e.text.substr(1))));
  return ids;
}

bool ProcedureLogged(const std::string& procedure) {
  for (const LogEntry& e : ReadLog())
    if (e.procedure == procedure) return true;
  return false;
}

// Set when the message loop of RunPerson met a WM_QUIT.
bool quitSeen = false;

// Whether a quit was posted since the last call; takes it away.
bool TakeQuit() {
  QMSG message{};
  bool found = quitSeen;
  quitSeen = false;
  while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE))
    found = true;
  return found;
}

SHORT BoxChecked(LONG id) {
  GuiWindowRef box;
  GuiControlFromId(MainFrame, box, id, "Checkbox");
  return GuiGetProperty(box, 15);
}

class MainMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = programtest::StartRuntime("menu");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(programtest::LoadBuiltLanguageLibrary());

    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", TestMainFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktop()), 1);
    WinShowWindow(MainFrame.window, TRUE);
    CreateMainAccelTable();
  }
  static void TearDownTestSuite() {
    LogEnabled = 0;
    GuiDestroyWindow(MainFrame);
  }

  // A new menu in its initial state, an empty list and a new trace log for every test.
  void SetUp() override {
    if (MainPopupMenu != NULLHANDLE) WinDestroyWindow(MainPopupMenu);
    MainPopupMenu = NULLHANDLE;
    CreateMainWindowMenu();
    ASSERT_NE(MainPopupMenu, NULLHANDLE);
    MainButtonsShown = 1;
    ExitCleanupDone = 0;
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    GuiListClear(list);
    BeginLog();
  }
  void TearDown() override { TakeQuit(); }

  static void BeginLog() {
    LogEnabled = 1;
    LogOpen("C:\\debug.log");
  }

  // The person acts from a second thread while this thread dispatches the main window's
  // messages, as its modal loop would; keys go to the main list, which has the focus.
  static void RunPerson(const std::function<void()>& person) {
    WinSetActiveWindow(HWND_DESKTOP, MainFrame.window);
    WinSetFocus(HWND_DESKTOP, MainItem(IDC_MAIN_LIST));
    std::atomic<bool> done = false;
    std::thread thread([&] {
      Os2TestIdle(kWait);
      person();
      Os2TestIdle(kWait);
      done = true;
    });
    const HAB hab = GuiGetApp().anchorBlock;
    QMSG message{};
    while (!done) {
      if (!WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE)) {
        std::this_thread::sleep_for(1ms);
      } else if (message.msg == WM_QUIT) {
        quitSeen = true;
      } else {
        WinDispatchMsg(hab, &message);
      }
    }
    thread.join();
  }

  static void PressKeys(const std::vector<std::string>& keys) {
    RunPerson([&keys] {
      for (const std::string& key : keys) EXPECT_TRUE(Os2TestKey(key.c_str())) << key;
    });
  }

  // The selection counter as the main window starts it, and its stop.
  static void StartSelectionCounter() {
    ASSERT_EQ(DosCreateEventSem(nullptr, &SelectionChanged, 0, FALSE), NO_ERROR);
    SelectCountStop = 0;
    ThdMainSelectCountHandle = GuiThreadStart(ThdMainSelectCount, ThreadStackSize, MainFrame);
  }
  // The thread posts its end before it ends, so its end is in the queue once it has.
  static void WaitForThreadEnd(const GuiThreadHandle& handle) {
    if (handle.record() == nullptr) return;
    TID thread = static_cast<TID>(handle.record()->threadId);
    DosWaitThread(&thread, DCWW_WAIT);
  }
  static void StopSelectionCounter() {
    SelectCountStop = 1;
    DosPostEventSem(SelectionChanged);
    RunPerson([] { WaitForThreadEnd(ThdMainSelectCountHandle); });
    EXPECT_FALSE(GuiThreadAlive(ThdMainSelectCountHandle.record()));
    ThdMainSelectCountHandle = GuiNoThread();
    DosCloseEventSem(SelectionChanged);
    SelectionChanged = 0;
  }

  // Waits until the item is enabled, then presses the key: the selection counter sets the
  // items a little after each change, and a person waits for them too.
  static void WaitUntilEnabled(USHORT item) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!IsMenuItemEnabled(MainPopupMenu, item) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
  }
  static void PressWhenEnabled(const char* key, USHORT item) {
    RunPerson([&] {
      WaitUntilEnabled(item);
      EXPECT_TRUE(Os2TestKey(key)) << key;
    });
  }

  static void EnableAll() {
    for (USHORT id : AllItemIds()) EnableMenuItem(MainPopupMenu, id, 1);
  }
  static void DisableAll() {
    for (USHORT id : AllItemIds()) EnableMenuItem(MainPopupMenu, id, 0);
  }
};

// One item as the menu holds it: the window id of its menu, its id, its language text
// and its attributes.
struct SeenItem {
  USHORT menu;
  USHORT id;
  LONG text;
  USHORT attribute;
  bool operator==(const SeenItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SeenItem& item) {
  return out << "{" << item.menu << ", " << item.id << ", " << item.text << ", 0x" << std::hex
             << item.attribute << std::dec << "}";
}

std::string ItemText(HWND menu, USHORT id) {
  char text[256] = {};
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
  return text;
}

// The menu's texts are numbered in one block.
constexpr LONG kFirstMenuText = TXT_MENU_SETTINGS, kLastMenuText = TXT_MENU_SORT_EXT_NAME_DATE_PATH;

// The items in insertion order, each submenu's items right after its own item. A text is
// given as its language number, found by comparing with the library's texts.
void Walk(HWND menu, std::vector<SeenItem>& seen) {
  const USHORT menuId = WinQueryWindowUShort(menu, QWS_ID);
  const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG position = 0; position < count; ++position) {
    const USHORT id =
        SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMLONG(position), MPVOID));
    MENUITEM item{};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
    LONG textNumber = 0;
    if (item.afStyle & MIS_SEPARATOR) {
      EXPECT_EQ(ItemText(menu, id), "");
    } else {
      EXPECT_TRUE(item.afStyle & MIS_TEXT) << id;
      const std::string text = ItemText(menu, id);
      for (LONG n = kFirstMenuText; n <= kLastMenuText && textNumber == 0; ++n)
        if (text == WLS(n).text()) textNumber = n;
    }
    seen.push_back({menuId, item.afStyle & MIS_SEPARATOR ? kSeparator : id, textNumber,
                    USHORT(item.afAttribute & (D | C | H))});
    if (item.afStyle & MIS_SUBMENU) {
      EXPECT_EQ(WinQueryWindowUShort(item.hwndSubMenu, QWS_ID), id);
      Walk(item.hwndSubMenu, seen);
    }
  }
}

TEST_F(MainMenu, HoldsEveryItemWithItsTextAndInitialState) {
  // Search starts enabled: it needs no archive.
  const std::vector<SeenItem> expected = {
      {2025, MenuSettings, TXT_MENU_SETTINGS, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuFile, TXT_MENU_FILE, 0},
      {2051, MenuOpen, TXT_MENU_OPEN, D | C | H},
      {2051, MenuNew, TXT_MENU_NEW, 0},
      {2051, MenuSaveTo, TXT_MENU_SAVE_TO, D},
      {2051, MenuZip2Exe, TXT_MENU_ZIP2EXE, D},
      {2051, MenuTest, TXT_MENU_TEST, D},
      {2051, MenuExtract, TXT_MENU_EXTRACT, D},
      {2051, MenuRepository, TXT_MENU_REPOSITORY, 0},
      {2051, kSeparator, 0, 0},
      {2051, MenuFileDelete, TXT_MENU_FILE_DELETE, 0},
      {2025, MenuTessaly, TXT_MENU_CHECKOUT, D},
      {2025, MenuSearch, TXT_MENU_SEARCH, 0},
      {2025, MenuFind, TXT_MENU_FIND, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuUnZip, TXT_MENU_UNZIP, D},
      {2025, MenuView, TXT_MENU_VIEW, D},
      {2059, MenuViewSelected, TXT_MENU_VIEW_SELECTED, D | C},
      {2059, MenuViewComments, TXT_MENU_VIEW_COMMENTS, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuSort, TXT_MENU_SORT, D},
      {2083, MenuSortPathNameDate, TXT_MENU_SORT_PATH_NAME_DATE, C | H},
      {2083, MenuSortNameDatePath, TXT_MENU_SORT_NAME_DATE_PATH, 0},
      {2083, MenuSortDateNamePath, TXT_MENU_SORT_DATE_NAME_PATH, 0},
      {2083, MenuSortExtNameDatePath, TXT_MENU_SORT_EXT_NAME_DATE_PATH, 0},
      {2083, MenuSortNone, TXT_MENU_SORT_NONE, 0},
      {2083, MenuSortAscending, TXT_MENU_SORT_ASCENDING, C | H},
      {2025, MenuPrint, TXT_MENU_PRINT, D},
      {2025, MenuDelete, TXT_MENU_DELETE, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuAdd, TXT_MENU_ADD, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuOptions, TXT_MENU_OPTIONS, 0},
      {2065, MenuLumora, TXT_MENU_LUMORA, 0},
      {2065, MenuAutoComments, TXT_MENU_AUTOCOMMENTS, 0},
      {2065, MenuExtendedSelection, TXT_MENU_EXTENDED_SELECTION, 0},
      {2065, MenuHideButtons, TXT_MENU_HIDE_BUTTONS, 0},
      {2065, kSeparator, 0, 0},
      {2065, MenuSavePosition, TXT_MENU_SAVE_POSITION, 0},
      {2025, MenuSelect, TXT_MENU_SELECT, D},
      {2070, MenuSelectAll, TXT_MENU_SELECT_ALL, D | C},
      {2070, MenuSelectNone, TXT_MENU_SELECT_NONE, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuHelp, TXT_MENU_HELP, 0},
      {2073, MenuHelpIndex, TXT_MENU_HELP_INDEX, 0},
      {2073, MenuHelpContents, TXT_MENU_HELP_CONTENTS, 0},
      {2073, MenuGeneralHelp, TXT_MENU_GENERAL_HELP, 0},
      {2073, MenuHelpForHelp, TXT_MENU_HELP_FOR_HELP, 0},
      {2073, MenuKeysHelp, TXT_MENU_KEYS_HELP, 0},
      {2073, kSeparator, 0, 0},
      {2073, MenuProductInformation, TXT_MENU_PRODUCT_INFORMATION, D},
      {2025, kSeparator, 0, 0},
      {2025, MenuExit, TXT_MENU_EXIT, 0},
  };
  std::vector<SeenItem> seen;
  Walk(MainPopupMenu, seen);
  EXPECT_EQ(seen, expected);
  // The 44 texts are the library's own and differ from each other, so the numbers above
  // were recognised unambiguously.
  std::vector<std::string> texts;
  for (LONG n = kFirstMenuText; n <= kLastMenuText; ++n) texts.emplace_back(WLS(n).text());
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
  EXPECT_FALSE(texts.front().empty());

  // Built once: a second call keeps the menu and its items.
  const HWND menu = MainPopupMenu;
  CreateMainWindowMenu();
  EXPECT_EQ(MainPopupMenu, menu);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 22);
}

TEST_F(MainMenu, ItemStatementsReachSubmenusAndChangeOnlyTheirOwnBit) {
  struct Case {
    USHORT id;
    const char* where;
  } cases[] = {{MenuExit, "pop-up"}, {MenuSortNone, "Sort submenu"}, {MenuSelect, "submenu item"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    CheckMenuItem(MainPopupMenu, c.id, 1);
    EnableMenuItem(MainPopupMenu, c.id, 0);
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, c.id), 1);
    EXPECT_EQ(IsMenuItemEnabled(MainPopupMenu, c.id), 0);
    EnableMenuItem(MainPopupMenu, c.id, 7);
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, c.id), 1);
    EXPECT_EQ(IsMenuItemEnabled(MainPopupMenu, c.id), 1);
    CheckMenuItem(MainPopupMenu, c.id, 0);
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, c.id), 0);
    EXPECT_EQ(IsMenuItemEnabled(MainPopupMenu, c.id), 1);
    EXPECT_STREQ(GuiString(CurrentRoutine).text(), "");
  }
  // A highlighted item keeps its highlight through check and enable changes.
  CheckMenuItem(MainPopupMenu, MenuSortAscending, 0);
  EnableMenuItem(MainPopupMenu, MenuSortAscending, 0);
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(MainPopupMenu, MM_QUERYITEMATTR,
                                      MPFROM2SHORT(MenuSortAscending, TRUE), MPFROMSHORT(H))));

  // An id the menu does not hold counts as enabled and unchecked.
  for (USHORT id : {USHORT(IDC_MAIN_EXIT), USHORT(2094), USHORT(0)}) {
    EXPECT_EQ(IsMenuItemEnabled(MainPopupMenu, id), 1) << id;
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, id), 0) << id;
  }
}

TEST_F(MainMenu, EveryCommandCanBeEnabled) {
  EnableAll();
  for (USHORT id : AllItemIds()) EXPECT_EQ(IsMenuItemEnabled(MainPopupMenu, id), 1) << id;
}

// The keys of the table, each with the id it gives: letters in both cases.
struct KeyCase {
  std::vector<std::string> keys;
  USHORT id;
};
const std::vector<KeyCase> kKeys = {
    {{"Alt+A", "Alt+a"}, MenuAdd},
    {{"Alt+Shift+A", "Alt+Shift+a"}, MenuSortAscending},
    {{"Alt+C", "Alt+c"}, MenuViewComments},
    {{"Alt+D", "Alt+d"}, MenuDelete},
    {{"Ctrl+D", "Ctrl+d"}, MenuFileDelete},
    {{"Alt+Shift+D", "Alt+Shift+d"}, MenuSortDateNamePath},
    {{"Alt+E", "Alt+e"}, MenuSelectNone},
    {{"Alt+Shift+E", "Alt+Shift+e"}, MenuSortExtNameDatePath},
    {{"Ctrl+F", "Ctrl+f"}, MenuFind},
    {{"Alt+G", "Alt+g"}, MenuSettings},
    {{"Alt+H", "Alt+h"}, MenuHelpContents},
    {{"Ctrl+H", "Ctrl+h"}, MenuHideButtons},
    {{"Alt+I", "Alt+i"}, MenuExtendedSelection},
    {{"Alt+L", "Alt+l"}, MenuSelectAll},
    {{"Alt+M", "Alt+m"}, MenuAutoComments},
    {{"Ctrl+M", "Ctrl+m"}, MenuRepository},
    {{"Alt+N", "Alt+n"}, MenuNew},
    {{"Alt+Shift+N", "Alt+Shift+n"}, MenuSortNameDatePath},
    {{"Alt+O", "Alt+o"}, MenuOpen},
    {{"Alt+Shift+O", "Alt+Shift+o"}, MenuSortNone},
    {{"Alt+P", "Alt+p"}, MenuPrint},
    {{"Alt+Shift+P", "Alt+Shift+p"}, MenuSortPathNameDate},
    {{"Alt+Q", "Alt+q"}, MenuTessaly},
    {{"Alt+R", "Alt+r"}, MenuProductInformation},
    {{"Ctrl+R", "Ctrl+r"}, MenuOptions},
    {{"Alt+S", "Alt+s"}, MenuSearch},
    {{"Alt+Shift+S", "Alt+Shift+s"}, MenuSort},
    {{"Ctrl+S", "Ctrl+s"}, MenuExtract},
    {{"Alt+T", "Alt+t"}, MenuSaveTo},
    {{"Ctrl+T", "Ctrl+t"}, MenuTest},
    {{"Alt+U", "Alt+u"}, MenuUnZip},
    {{"Alt+V", "Alt+v"}, MenuViewSelected},
    {{"Ctrl+W", "Ctrl+w"}, MenuLumora},
    {{"Alt+X", "Alt+x"}, MenuExit},
    {{"Ctrl+Z", "Ctrl+z"}, MenuZip2Exe},
    {{"Ctrl+/"}, MenuSelectAll},
    {{"Ctrl+\\"}, MenuSelectNone},
    {{"F3"}, MenuExit},
};

TEST_F(MainMenu, EveryAcceleratorKeyReachesItsCommandAndADisabledOneOnlyBeeps) {
  // With every item disabled each key gives its id to DoMenuCommand, which sounds the
  // alarm once and runs nothing.
  DisableAll();
  const std::vector<USHORT> before = AttributeSnapshot();
  std::vector<std::string> keys;
  std::vector<USHORT> expected;
  for (const KeyCase& c : kKeys)
    for (const std::string& key : c.keys) {
      keys.push_back(key);
      expected.push_back(c.id);
    }
  const ULONG bells = Os2TestBellCount();
  PressKeys(keys);
  EXPECT_EQ(CommandsReached(), expected);
  EXPECT_EQ(Os2TestBellCount() - bells, keys.size());
  EXPECT_EQ(AttributeSnapshot(), before);
  EXPECT_FALSE(ProcedureLogged("MainFrame.Close"));
  EXPECT_FALSE(TakeQuit());
}

TEST_F(MainMenu, TheAcceleratorTableHoldsBothCasesOfEveryLetterInOrder) {
  const HACCEL table = WinQueryAccelTable(GuiGetApp().anchorBlock, MainFrame.window);
  ASSERT_NE(table, NULLHANDLE);
  const ULONG size = WinCopyAccelTable(table, nullptr, 0);
  std::vector<BYTE> buffer(size);
  auto* copy = reinterpret_cast<ACCELTABLE*>(buffer.data());
  ASSERT_EQ(WinCopyAccelTable(table, copy, size), size);
  EXPECT_EQ(copy->codepage, 850);
  ASSERT_EQ(copy->cAccel, 73);
  size_t n = 0;
  for (const KeyCase& c : kKeys) {
    const std::string& key = c.keys.front();
    const bool letter = c.keys.size() == 2;
    const USHORT modifiers = key.starts_with("Alt+Shift+") ? AF_ALT | AF_SHIFT
                             : key.starts_with("Alt+")     ? AF_ALT
                             : key.starts_with("Ctrl+")    ? AF_CONTROL
                                                           : 0;
    const USHORT kind = key == "F3" ? AF_VIRTUALKEY : AF_CHAR;
    const USHORT upper = key == "F3" ? VK_F3 : USHORT(key.back());
    for (USHORT k :
         letter ? std::vector<USHORT>{upper, USHORT(upper + 32)} : std::vector<USHORT>{upper}) {
      SCOPED_TRACE(key + " entry " + std::to_string(n));
      ASSERT_LT(n, 73u);
      EXPECT_EQ(copy->aaccel[n].fs, kind | modifiers);
      EXPECT_EQ(copy->aaccel[n].key, k);
      EXPECT_EQ(copy->aaccel[n].cmd, c.id);
      ++n;
    }
  }
  EXPECT_EQ(n, 73u);

  // Made again, the table replaces the earlier one, which is destroyed.
  CreateMainAccelTable();
  const HACCEL again = WinQueryAccelTable(GuiGetApp().anchorBlock, MainFrame.window);
  EXPECT_NE(again, NULLHANDLE);
  EXPECT_NE(again, table);
  EXPECT_EQ(WinCopyAccelTable(table, nullptr, 0), 0u);
}

TEST_F(MainMenu, OptionKeysToggleTheirCheckMarkAndTheBoxThatMirrorsIt) {
  struct Case {
    const char* upper;
    const char* lower;
    USHORT item;
    LONG box;
  } cases[] = {{"Alt+M", "Alt+m", MenuAutoComments, IDC_MAIN_AUTOCOMMENTS},
               {"Ctrl+W", "Ctrl+w", MenuLumora, IDC_MAIN_LUMORA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upper);
    ASSERT_EQ(IsMenuItemChecked(MainPopupMenu, c.item), 0);
    const ULONG bells = Os2TestBellCount();
    PressKeys({c.upper});
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, c.item), 1);
    EXPECT_EQ(BoxChecked(c.box), 1);
    PressKeys({c.lower});
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, c.item), 0);
    EXPECT_EQ(BoxChecked(c.box), 0);
    EXPECT_EQ(Os2TestBellCount(), bells);
  }
}

// The features read and set the options' marks through the main window's services: each
// option is its own menu item's check mark, and no other item's.
TEST_F(MainMenu, TheServicesMarkOfAnOptionIsItsItemsCheckMark) {
  const struct {
    MainOption option;
    USHORT item;
  } options[] = {{MainOption::Lumora, MenuLumora},
                 {MainOption::AutoComments, MenuAutoComments},
                 {MainOption::ExtendedSelection, MenuExtendedSelection},
                 {MainOption::HideButtons, MenuHideButtons}};
  for (const auto& o : options) CheckMenuItem(MainPopupMenu, o.item, 0);
  for (const auto& o : options) {
    SCOPED_TRACE(o.item);
    MainWindow().MarkOption(o.option, true);
    for (const auto& other : options) {
      EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, other.item), &other == &o ? 1 : 0) << other.item;
      EXPECT_EQ(MainWindow().OptionMarked(other.option), &other == &o) << other.item;
    }
    MainWindow().MarkOption(o.option, false);
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, o.item), 0);
    CheckMenuItem(MainPopupMenu, o.item, 1);
    EXPECT_TRUE(MainWindow().OptionMarked(o.option));
    CheckMenuItem(MainPopupMenu, o.item, 0);
  }
}

TEST_F(MainMenu, ASortOrderChecksItselfAloneAndSortsOnlyWhileTheSortMenuIsEnabled) {
  const USHORT orders[] = {MenuSortPathNameDate, MenuSortNameDatePath, MenuSortDateNamePath,
                           MenuSortExtNameDatePath, MenuSortNone};
  auto checkedOrders = [&] {
    std::vector<USHORT> checked;
    for (USHORT id : orders)
      if (IsMenuItemChecked(MainPopupMenu, id)) checked.push_back(id);
    return checked;
  };
  struct Case {
    const char* key;
    USHORT order;
  } cases[] = {{"Alt+Shift+D", MenuSortDateNamePath},
               {"Alt+Shift+E", MenuSortExtNameDatePath},
               {"Alt+Shift+N", MenuSortNameDatePath},
               {"Alt+Shift+O", MenuSortNone},
               {"Alt+Shift+P", MenuSortPathNameDate}};

  // The sort menu is disabled at first: the marks change, no sort starts.
  ThdMainSortHandle = GuiNoThread();
  for (const Case& c : cases) {
    PressKeys({c.key});
    EXPECT_EQ(checkedOrders(), std::vector<USHORT>{c.order}) << c.key;
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, MenuSortAscending), 1) << c.key;
  }
  PressKeys({"Alt+Shift+A"});
  EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, MenuSortAscending), 0);
  EXPECT_EQ(checkedOrders(), std::vector<USHORT>{MenuSortPathNameDate});
  EXPECT_TRUE(GuiThreadHandleEqual(ThdMainSortHandle, GuiNoThread()));

  // Enabled, every choice starts the sort thread, owned by the main window.
  EnableMenuItem(MainPopupMenu, MenuSort, 1);
  for (const char* key : {"Alt+Shift+D", "Alt+Shift+A"}) {
    ThdMainSortHandle = GuiNoThread();
    PressKeys({key});
    ASSERT_NE(ThdMainSortHandle.record(), nullptr) << key;
    EXPECT_EQ(ThdMainSortHandle.record()->owner, MainFrame.window) << key;
    // Its end reaches the main window, which lets go of the thread's record.
    RunPerson([] { WaitForThreadEnd(ThdMainSortHandle); });
  }
  EXPECT_EQ(checkedOrders(), std::vector<USHORT>{MenuSortDateNamePath});
  EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, MenuSortAscending), 1);
  ThdMainSortHandle = GuiNoThread();
}

TEST_F(MainMenu, SavePositionStoresUnderTheKeyOfTheLayoutShown) {
  struct Case {
    SHORT buttonsShown;
    const char* stored;
    const char* untouched;
  } cases[] = {{0, "Main Hide Buttons Settings", "Main Window Settings"},
               {1, "Main Window Settings", "Main Hide Buttons Settings"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PrfWriteProfileData(HINI_USERPROFILE, "Quillarn", nullptr, nullptr, 0);
    MainButtonsShown = c.buttonsShown;
    DoMenuCommand(MenuSavePosition);
    ULONG size = 0;
    EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Quillarn", c.stored, &size));
    EXPECT_GT(size, 0u);
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "Quillarn", c.untouched, &size));
  }
}

TEST_F(MainMenu, IdsThatAreNoMenuItemsAndSubmenusRunNothing) {
  EnableAll();
  const std::vector<USHORT> before = AttributeSnapshot();
  const ULONG bells = Os2TestBellCount();
  // Buttons of the main window (Open is DID_OK, Exit would end the program), ids beside
  // the menu's range, the pop-up's own window id, and the submenus.
  const USHORT ids[] = {IDC_MAIN_OPEN, IDC_MAIN_EXIT, IDC_MAIN_ALL, 0,        2049,
                        2094,          0xFFFF,        2025,         MenuFile, MenuOptions,
                        MenuSort,      MenuSelect,    MenuHelp};
  RunPerson([&ids] {
    for (USHORT id : ids)
      WinPostMsg(MainFrame.window, WM_COMMAND, MPFROMSHORT(id),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  EXPECT_EQ(CommandsReached(), std::vector<USHORT>(std::begin(ids), std::end(ids)));
  EXPECT_EQ(Os2TestBellCount(), bells);
  EXPECT_EQ(AttributeSnapshot(), before);
  EXPECT_FALSE(ProcedureLogged("MainFrame.Close"));
  EXPECT_FALSE(TakeQuit());
  EXPECT_NE(WinIsWindowVisible(MainFrame.window), FALSE);
}

TEST_F(MainMenu, SelectionKeysSelectEveryLineAndNone) {
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  for (const char* line : {"first", "second", "third"}) GuiListInsert(list, LIT_END, line);
  auto selected = [&] {
    LONG n = 0;
    for (LONG i = GuiListNextSelected(list, LIT_FIRST); i >= 0; i = GuiListNextSelected(list, i))
      ++n;
    return n;
  };
  // The selection counter runs as in the program, and sets the items from the selection.
  StartSelectionCounter();
  SetMainButtons();

  PressWhenEnabled("Ctrl+/", MenuSelectAll);
  EXPECT_EQ(selected(), 3);
  PressWhenEnabled("Ctrl+\\", MenuSelectNone);
  EXPECT_EQ(selected(), 0);
  PressWhenEnabled("Alt+L", MenuSelectAll);
  EXPECT_EQ(selected(), 3);
  PressWhenEnabled("Alt+e", MenuSelectNone);
  EXPECT_EQ(selected(), 0);

  StopSelectionCounter();
  const std::vector<USHORT> expected = {MenuSelectAll, MenuSelectNone, MenuSelectAll,
                                        MenuSelectNone};
  EXPECT_EQ(CommandsReached(), expected);
}

TEST_F(MainMenu, FindKeyRunsTheFindWindowWhileTheArchiveCommandsAreHeld) {
  // The find window's select-none suspends the selection counter when it runs; a counter
  // that has already ended keeps it from changing the items while this test looks at them.
  ThdMainSelectCountHandle = GuiThreadStart([] {}, ThreadStackSize, MainFrame);
  RunPerson([] { WaitForThreadEnd(ThdMainSelectCountHandle); });
  EnableAll();
  bool heldDuringFind = false;
  RunPerson([&] {
    EXPECT_TRUE(Os2TestKey("Ctrl+F"));
    const HWND find = Os2TestWait(DLG_FIND, 0, "WC_FRAME", nullptr, kWait);
    ASSERT_NE(find, NULLHANDLE);
    heldDuringFind = MainOperationHoldsButtons() && !IsMenuItemEnabled(MainPopupMenu, MenuOpen);
    EXPECT_EQ(WinQueryWindow(find, QW_OWNER), GuiDesktopWindow.window);
    WinPostMsg(find, WM_CLOSE, MPVOID, MPVOID);
  });
  EXPECT_TRUE(heldDuringFind);
  EXPECT_EQ(Os2TestFind(DLG_FIND, 0, "WC_FRAME", nullptr), NULLHANDLE);
  EXPECT_FALSE(MainOperationHoldsButtons());
  EXPECT_EQ(IsMenuItemEnabled(MainPopupMenu, MenuOpen), 1);
  ThdMainSelectCountHandle = GuiNoThread();
}

TEST_F(MainMenu, ExitKeysRunTheClose) {
  // The close must not touch the test's files: it runs as before the language library
  // was loaded.
  const HMODULE language = LanguageModule;
  LanguageModule = 0;
  for (const char* key : {"F3", "Alt+x"}) {
    SCOPED_TRACE(key);
    ExitCleanupDone = 0;
    BeginLog();
    CreateMainAccelTable();  // the close gives up the table
    PressKeys({key});
    EXPECT_EQ(CommandsReached(), std::vector<USHORT>{MenuExit});
    EXPECT_TRUE(ProcedureLogged("MainFrame.Close"));
    EXPECT_EQ(ExitCleanupDone, 1);
    EXPECT_TRUE(TakeQuit());
  }
  LanguageModule = language;
  CreateMainAccelTable();
}

}  // namespace
