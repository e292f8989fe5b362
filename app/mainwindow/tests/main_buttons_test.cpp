// The main window's buttons and menu items by archive, list and selection; the hold an
// operation puts on them; the hidden-buttons layout and back; the status field statements
// and the two control statements of the start-up.
#include "mainwindow/main_buttons.h"

#include <cstring>

#include "app/window_placement.h"
#include "buttons_fixture.h"
#include "gui/properties.h"
#include "mainwindow/main_create.h"

namespace buttonstest {
namespace {

// What one state of the archive and the list allows.
struct Allowed {
  bool saveAs, all, none, fileDelete, listCommands;
  bool operator==(const Allowed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Allowed& a) {
  return out << "{saveAs " << a.saveAs << ", all " << a.all << ", none " << a.none
             << ", fileDelete " << a.fileDelete << ", list " << a.listCommands << "}";
}

class MainButtons : public MainWindowTest {
 protected:
  // The states as buttons and items show them; a button and its item must agree.
  static Allowed Shown() {
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_SAVEAS), ItemEnabled(MenuSaveTo));
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_ALL), ItemEnabled(MenuSelectAll));
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_NONE), ItemEnabled(MenuSelectNone));
    const bool list = ItemEnabled(MenuSelect);
    EXPECT_EQ(ItemEnabled(MenuFind), list);
    EXPECT_EQ(ItemEnabled(MenuSort), list);
    EXPECT_EQ(ItemEnabled(MenuUnZip), list);
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_UNZIP), list);
    return {ButtonEnabled(IDC_MAIN_SAVEAS), ButtonEnabled(IDC_MAIN_ALL),
            ButtonEnabled(IDC_MAIN_NONE), ItemEnabled(MenuFileDelete), list};
  }
  static void ExpectAlwaysOn() {
    EXPECT_TRUE(ButtonEnabled(IDC_MAIN_OPEN) && ItemEnabled(MenuOpen));
    EXPECT_TRUE(ButtonEnabled(IDC_MAIN_NEW) && ItemEnabled(MenuNew));
  }
};

TEST_F(MainButtons, FollowTheArchiveTheListAndTheSelection) {
  struct Case {
    const char* what;
    const char* archive;
    bool lines;
    std::vector<LONG> selected;
    SHORT comment;
    Allowed allowed;
  } cases[] = {
      {"no archive", "", false, {}, 0, {false, false, false, false, false}},
      {"archive without members",
       "C:\\empty.zip",
       false,
       {},
       0,
       {false, false, false, true, false}},
      {"nothing selected", "C:\\sample.zip", true, {}, 0, {true, true, false, true, true}},
      {"some selected", "C:\\sample.zip", true, {0, 2}, 0, {true, true, true, true, true}},
      {"all selected", "C:\\sample.zip", true, {0, 1, 2}, 0, {true, false, true, true, true}},
      {"comment, nothing selected", "C:\\sample.zip", true, {}, 1, {true, true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentArchive = c.archive;
    HasComment = c.comment;
    FillList(c.lines ? archiveLines_ : std::vector<GuiString>{}, c.selected);
    SetMainButtons();
    EXPECT_EQ(Shown(), c.allowed);
    // The Comments button and item follow the comment; the View submenu opens for it and
    // for a selection.
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_COMMENTS), c.comment != 0);
    EXPECT_EQ(ItemEnabled(MenuViewComments), c.comment != 0);
    EXPECT_EQ(ItemEnabled(MenuView), c.comment != 0 || !c.selected.empty());
    // Delete and View, their buttons and items, follow the selection.
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_DELETE), !c.selected.empty());
    EXPECT_EQ(ItemEnabled(MenuDelete), !c.selected.empty());
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_VIEW), !c.selected.empty());
    EXPECT_EQ(ItemEnabled(MenuViewSelected), !c.selected.empty());
    // Print, its button and item, follow the selection too.
    EXPECT_EQ(ButtonEnabled(IDC_MAIN_PRINT), !c.selected.empty());
    EXPECT_EQ(ItemEnabled(MenuPrint), !c.selected.empty());
    ExpectAlwaysOn();
  }
}

TEST_F(MainButtons, AnOperationHoldsThemUntilItEnds) {
  CurrentArchive = "C:\\sample.zip";
  FillList(archiveLines_, {1});
  SetMainButtons();
  ASSERT_EQ(Shown(), (Allowed{true, true, true, true, true}));

  MainDisableZipChangeButtons();
  EXPECT_TRUE(MainOperationHoldsButtons());
  const Allowed none{false, false, false, false, false};
  EXPECT_EQ(Shown(), none);
  EXPECT_FALSE(ButtonEnabled(IDC_MAIN_OPEN) || ItemEnabled(MenuOpen));
  EXPECT_FALSE(ButtonEnabled(IDC_MAIN_NEW) || ItemEnabled(MenuNew));
  // What stays as it was: exit, search, help.
  EXPECT_TRUE(ButtonEnabled(IDC_MAIN_EXIT));

  // The selection counter's refresh leaves the held states alone.
  SetMainButtonsUnlessHeld();
  EXPECT_EQ(Shown(), none);

  SetMainButtons();
  EXPECT_FALSE(MainOperationHoldsButtons());
  EXPECT_EQ(Shown(), (Allowed{true, true, true, true, true}));
  ExpectAlwaysOn();
}

class HiddenLayout : public MainWindowTest {
 protected:
  struct Geometry {
    LONG x, y, cx, cy;
    bool operator==(const Geometry&) const = default;
  };
  static Geometry Of(HWND window) {
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    return {swp.x, swp.y, swp.cx, swp.cy};
  }
  static void MoveFrame(LONG x, LONG y) {
    WinSetWindowPos(MainFrame.window, 0, x, y, 0, 0, SWP_MOVE);
  }
  static void ExpectControlsVisible(bool visible) {
    for (ULONG id : {IDC_MAIN_UNZIP, IDC_MAIN_OPEN, IDC_MAIN_EXIT, IDC_MAIN_LIST_TITLE,
                     IDC_MAIN_LUMORA, IDC_MAIN_ARCHIVE_GROUP, IDC_MAIN_ALL, IDC_MAIN_HELP,
                     IDC_MAIN_SELECTION_COUNT, IDC_MAIN_STATUS_BAR})
      EXPECT_EQ(WinIsWindowVisible(MainItem(id)) != 0, visible) << "control " << id;
    EXPECT_EQ(WinIsWindowVisible(StatusField(IDC_MAIN_STATUS_ACTIVITY)) != 0, visible);
    EXPECT_TRUE(WinIsWindowVisible(MainItem(IDC_MAIN_LIST)));
    EXPECT_TRUE(WinIsWindowVisible(MainFrame.window));
    const ULONG style = WinQueryWindowULong(MainFrame.window, QWL_STYLE);
    EXPECT_EQ((style & FS_DLGBORDER) != 0, visible);
    EXPECT_EQ((style & FS_SIZEBORDER) != 0, !visible);
    EXPECT_EQ(IsMenuItemChecked(MainPopupMenu, MenuHideButtons) != 0, !visible);
    EXPECT_EQ(MainButtonsShown, visible ? 1 : 0);
  }
};

TEST_F(HiddenLayout, SwitchesToTheListAloneAndBackToTheFormerGeometry) {
  const HWND list = MainItem(IDC_MAIN_LIST);
  const Geometry normalFrame = Of(MainFrame.window), normalList = Of(list);
  // As the start-up keeps the layout with buttons.
  const LONG normal[8] = {normalList.x,  normalList.y,  normalList.cx,  normalList.cy,
                          normalFrame.x, normalFrame.y, normalFrame.cx, normalFrame.cy};
  std::copy(std::begin(normal), std::end(normal), NormalLayoutGeometry);
  MainButtonsShown = 1;
  HiddenLayoutPositionLoaded = 0;

  // The hidden layout's place as the user profile keeps it from an earlier run.
  MoveFrame(40, 50);
  ASSERT_TRUE(WinStoreWindowPos("Quillarn", "Main Hide Buttons Settings", MainFrame.window));
  MoveFrame(normalFrame.x, normalFrame.y);

  const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  MainHideButtons();
  ExpectControlsVisible(false);
  EXPECT_EQ(HiddenLayoutPositionLoaded, 1);
  EXPECT_EQ(Of(list), (Geometry{b, b, normalList.cx, normalList.cy}));
  EXPECT_EQ(Of(MainFrame.window),
            (Geometry{40, 50, 2 * b + normalList.cx, t + 2 * b + normalList.cy}));

  // The user moves the window; leaving the layout restores the one with buttons exactly.
  MoveFrame(70, 80);
  MainHideButtons();
  ExpectControlsVisible(true);
  EXPECT_EQ(Of(list), normalList);
  EXPECT_EQ(Of(MainFrame.window), normalFrame);

  // The hidden layout comes back where it was left, not where the profile says.
  MainHideButtons();
  ExpectControlsVisible(false);
  EXPECT_EQ(Of(MainFrame.window).x, 70);
  EXPECT_EQ(Of(MainFrame.window).y, 80);
  EXPECT_EQ(Of(list), (Geometry{b, b, normalList.cx, normalList.cy}));

  MainHideButtons();
  ExpectControlsVisible(true);
  EXPECT_EQ(Of(MainFrame.window), normalFrame);
}

using StatusAndControls = MainWindowTest;

TEST_F(StatusAndControls, Field1KeepsTheActivityTextUnderTheHelpLine) {
  const HWND field = StatusField(IDC_MAIN_STATUS_ACTIVITY);
  WinSetWindowText(field, "Opening C:\\sample.zip");
  MainStatusBarField1Save();
  EXPECT_EQ(StatusField1Text, GuiString("Opening C:\\sample.zip"));

  std::strcpy(HelpLineText, "Extracts the selected members");
  MainStatusBarFieldSet();
  EXPECT_EQ(WindowText(field), "Extracts the selected members");
  MainStatusBarField1Restore();
  EXPECT_EQ(WindowText(field), "Opening C:\\sample.zip");

  // A full buffer, even one without its terminator, shows 299 characters.
  std::memset(HelpLineText, 'h', kHelpLineSize);
  MainStatusBarFieldSet();
  EXPECT_EQ(WindowText(field), std::string(299, 'h'));
  HelpLineText[0] = '\0';
  MainStatusBarField1Restore();
}

TEST_F(StatusAndControls, ListStyleAndFont) {
  const HWND list = MainItem(IDC_MAIN_LIST);
  const ULONG other = WinQueryWindowULong(list, QWL_STYLE) & ~0x11UL;
  struct Case {
    const char* style;
    ULONG bits;
  } cases[] = {{"Extended", LS_EXTENDEDSEL},
               {"Multiple", LS_MULTIPLESEL},
               {"Extended Multiple", LS_EXTENDEDSEL | LS_MULTIPLESEL},
               {"", 0},
               {"Multiple", LS_MULTIPLESEL}};
  for (const Case& c : cases) {
    SetLBStyle(MainFrame, IDC_MAIN_LIST, c.style);
    const ULONG style = WinQueryWindowULong(list, QWL_STYLE);
    EXPECT_EQ(style & 0x11, c.bits) << c.style;
    EXPECT_EQ(style & ~0x11UL, other) << c.style;
  }

  GuiWindowRef bar, field;
  GuiControlFromId(MainFrame, bar, IDC_MAIN_STATUS_BAR, "Status Bar");
  GuiControlFromId(bar, field, IDC_MAIN_STATUS_ACTIVITY, "Status Field");
  auto font = [&field] {
    char text[64] = {};
    ULONG found = 0;
    const ULONG n = WinQueryPresParam(field.window, PP_FONTNAMESIZE, 0, &found, sizeof text, text,
                                      QPF_NOINHERIT);
    return n == 0 ? std::string("(none)") : std::string(text);
  };
  SetControlFont(field, "8.Helv");
  EXPECT_EQ(font(), "8.Helv");
  SetControlFont(field, "");
  EXPECT_EQ(font(), "(none)");
}

}  // namespace
}  // namespace buttonstest
