// The controls dialog: buttons, an entry field, a multi-line entry field, list boxes of
// both selection styles, a drop-down list, a spin button, a slider and a notebook of
// three page dialogs. Each notification, menu command and accelerator is told in the
// status text, so a program that reads the window list sees what happened.
#include "controls_dialog.h"

#include <iterator>
#include <string>
#include <vector>

#include "pmdemo_ids.h"

namespace {

// Runs a dialog that turns what its controls do into lines of status text. ControlsProc receives
// the messages and passes commands to Command and notifications to Control, which ask the control
// for its present state where needed and hand a text to SetStatus. The pop-up menu, accelerator
// table, page ids and push count sit in one state shared by the whole process, so the code
// supports a single such dialog at a time. InitControls fills that state when the dialog is
// loaded, and ReleaseControls frees and resets it on WM_DESTROY.
constexpr LONG kSpinLow = 0;
constexpr LONG kSpinHigh = 20;
constexpr LONG kSpinStart = 5;
const char* const kFruits[] = {"Apple", "Banana", "Cherry", "Damson", "Elder", "Fig"};
const char* const kMethods[] = {"Fast", "Normal", "Best"};

// Both handles belong to this state and stay NULLHANDLE when their resource did not load, which
// the users of the handles test for.
struct ControlsState {
  HWND popup = NULLHANDLE;
  HACCEL accel = NULLHANDLE;
  std::vector<ULONG> pages;  // notebook page ids in book order
  int pushes = 0;
};

ControlsState& Controls() {
  static ControlsState state;
  return state;
}

MRESULT Send(HWND dlg, USHORT id, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) {
  return WinSendDlgItemMsg(dlg, id, msg, mp1, mp2);
}

void SetStatus(HWND dlg, const std::string& text) {
  WinSetDlgItemText(dlg, ID_CTL_STATUS, text.c_str());
}

// At most 255 characters come back and longer text is cut; the zeroed buffer gives an empty string
// when nothing is written.
std::string ItemText(HWND dlg, USHORT id) {
  char buffer[256] = {};
  WinQueryDlgItemText(dlg, id, sizeof buffer, buffer);
  return buffer;
}

// The selected indexes of a list, "0,2", from LM_QUERYSELECTION's walk.
std::string Selection(HWND dlg, USHORT id) {
  std::string out;
  LONG previous = LIT_FIRST;
  while (true) {
    const LONG next = LONG(LONGFROMMR(Send(dlg, id, LM_QUERYSELECTION, MPFROMLONG(previous))));
    // LIT_NONE is negative and ends the walk; an index that does not grow ends it too, so the loop
    // cannot run forever. With 0 and 2 selected the answers are 0, 2 and LIT_NONE, giving "0,2".
    if (next < 0 || next <= previous) break;
    if (!out.empty()) out += ",";
    out += std::to_string(next);
    previous = next;
  }
  return out;
}

void FillList(HWND dlg, USHORT id, const char* const* items, size_t count) {
  for (size_t i = 0; i < count; ++i)
    Send(dlg, id, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(items[i]));
}

// Page dialogs pass the keys they do not use to the notebook, so Alt+PageDown turns the
// page while the focus is on one of its controls.
MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CHAR: {
      // The default procedure goes first, so the page's own controls keep their keys and just the
      // unused ones reach the notebook.
      MRESULT handled = WinDefDlgProc(hwnd, msg, mp1, mp2);
      if (handled != nullptr) return handled;
      return WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), msg, mp1, mp2);
    }
    case WM_COMMAND:  // a page is never dismissed
      return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void AddPages(HWND dlg) {
  const HWND book = WinWindowFromID(dlg, ID_NOTEBOOK);
  WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(56, 22), MPFROMSHORT(BKA_MAJORTAB));
  WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(18, 18), MPFROMSHORT(BKA_PAGEBUTTON));
  const struct {
    ULONG dialog;
    const char* tab;
  } pages[] = {{DLG_PAGE1, "~One"}, {DLG_PAGE2, "~Two"}, {DLG_PAGE3, "T~hree"}};
  ControlsState& s = Controls();
  // Zero means that no page exists yet and selects BKA_FIRST; later pages go in after the previous
  // id, which keeps the book in table order.
  ULONG previous = 0;
  for (const auto& page : pages) {
    const ULONG id =
        ULONG(LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(previous),
                                    MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON,
                                                 previous == 0 ? BKA_FIRST : BKA_NEXT))));
    // A failed insertion ends the filling; the pages already added stay usable and listed.
    if (id == 0) return;
    // The id is stored before the status line is built, so the size is already this page's number:
    // "Page 1 of 3" for the first.
    s.pages.push_back(id);
    const std::string status =
        "Page " + std::to_string(s.pages.size()) + " of " + std::to_string(std::size(pages));
    WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(page.tab));
    WinSendMsg(book, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(status.c_str()));
    // The notebook is parent and owner alike, and PageProc relies on the owner to find it.
    const HWND window = WinLoadDlg(book, book, PageProc, NULLHANDLE, page.dialog, nullptr);
    WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(window));
    previous = id;
  }
}

void InitControls(HWND dlg) {
  FillList(dlg, ID_MULTI, kFruits, std::size(kFruits));
  FillList(dlg, ID_EXTENDED, kFruits, std::size(kFruits));
  FillList(dlg, ID_COMBO, kMethods, std::size(kMethods));
  // Index 1 is "Normal".
  Send(dlg, ID_COMBO, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  Send(dlg, ID_RADIO1, BM_SETCHECK, MPFROMSHORT(1));
  Send(dlg, ID_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(64));
  Send(dlg, ID_SPIN, SPBM_SETLIMITS, MPFROMLONG(kSpinHigh), MPFROMLONG(kSpinLow));
  Send(dlg, ID_SPIN, SPBM_SETCURRENTVALUE, MPFROMLONG(kSpinStart));
  Send(dlg, ID_SLIDER, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 4));
  AddPages(dlg);

  ControlsState& s = Controls();
  const HAB hab = WinQueryAnchorBlock(dlg);
  // Under HWND_OBJECT the menu stays off the screen until it is popped up.
  s.popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, ID_POPUP);
  // The id lets a reader of the window list find the menu as 500.
  if (s.popup != NULLHANDLE) WinSetWindowUShort(s.popup, QWS_ID, ID_POPUP);
  s.accel = WinLoadAccelTable(hab, NULLHANDLE, DLG_CONTROLS);
  if (s.accel != NULLHANDLE) WinSetAccelTable(hab, s.accel, dlg);
  // Written last, to replace whatever status text notifications may have left during the setup.
  SetStatus(dlg, "Ready");
}

void ReleaseControls(HWND dlg) {
  ControlsState& s = Controls();
  if (s.accel != NULLHANDLE) {
    // The table is detached from the dialog before it is destroyed, so the dialog never refers to
    // a dead handle.
    WinSetAccelTable(WinQueryAnchorBlock(dlg), NULLHANDLE, dlg);
    WinDestroyAccelTable(s.accel);
  }
  // The menu is not a child of the dialog and would outlive it without this call.
  if (s.popup != NULLHANDLE) WinDestroyWindow(s.popup);
  // Clears the page ids and the push count as well, so a dialog loaded later starts afresh.
  s = ControlsState{};
}

// The pop-up menu at (x, y) of the dialog, its first item selected for the keyboard.
void ShowPopup(HWND dlg, LONG x, LONG y) {
  const HWND popup = Controls().popup;
  if (popup == NULLHANDLE) return;
  WinPopupMenu(dlg, dlg, popup, x, y, IDM_COPY,
               PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 |
                   PU_SELECTITEM);
}

void ShowPopupAtButton(HWND dlg) {
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dlg, ID_MENU_BUTTON), &swp);
  // Coordinates count from the lower left, so y + cy is the button's top edge: y 40 and height 24
  // open the menu at 64.
  ShowPopup(dlg, swp.x, swp.y + swp.cy);
}

void Command(HWND dlg, USHORT id, USHORT source) {
  // The source is tested before the id, so a menu or accelerator command is reported as such
  // whatever its id; the switch on ids below then sees the rest, such as push buttons.
  switch (source) {
    case CMDSRC_MENU:
      SetStatus(dlg, "menu=" + std::to_string(id));
      return;
    case CMDSRC_ACCELERATOR:
      SetStatus(dlg, "accel=" + std::to_string(id));
      return;
  }
  switch (id) {
    case ID_PUSH:
      SetStatus(dlg, "push=" + std::to_string(++Controls().pushes));
      break;
    case ID_MENU_BUTTON:
      ShowPopupAtButton(dlg);
      break;
    case DID_CANCEL:
      SetStatus(dlg, "Cancel pressed");
      break;
  }
}

void ButtonClicked(HWND dlg, USHORT id) {
  // Asks for the state after the click, so the text tells the result and not the click.
  const bool on = SHORT1FROMMR(Send(dlg, id, BM_QUERYCHECK)) != 0;
  switch (id) {
    case ID_CHECK:
      SetStatus(dlg, on ? "check=1" : "check=0");
      break;
    case ID_RADIO1:
    case ID_RADIO2:
    case ID_RADIO3:
      // Relies on the three radio ids being consecutive: 305 - 304 + 1 gives "radio=2". A button
      // that is not on stays silent.
      if (on) SetStatus(dlg, "radio=" + std::to_string(id - ID_RADIO1 + 1));
      break;
  }
}

// The notebook reports its own page id, which is turned into a position counted from 1. A null
// notice or an unknown id leaves the status as it was.
void PageSelected(HWND dlg, const PAGESELECTNOTIFY* notice) {
  const std::vector<ULONG>& pages = Controls().pages;
  for (size_t i = 0; notice != nullptr && i < pages.size(); ++i)
    if (pages[i] == notice->ulPageIdNew) SetStatus(dlg, "page=" + std::to_string(i + 1));
}

void Control(HWND dlg, USHORT id, USHORT code, MPARAM mp2) {
  switch (id) {
    case ID_CHECK:
    case ID_RADIO1:
    case ID_RADIO2:
    case ID_RADIO3:
      if (code == BN_CLICKED) ButtonClicked(dlg, id);
      break;
    case ID_ENTRY:
      // InitControls limits the entry to 64 characters, well within the buffer of ItemText.
      if (code == EN_CHANGE) SetStatus(dlg, "entry=" + ItemText(dlg, id));
      break;
    case ID_MLE:
      if (code == MLN_CHANGE) {
        const LONG lines = LONG(LONGFROMMR(Send(dlg, id, MLM_QUERYLINECOUNT)));
        SetStatus(dlg, "mle=" + std::to_string(lines) + " lines");
      }
      break;
    case ID_MULTI:
      if (code == LN_SELECT) SetStatus(dlg, "multi=" + Selection(dlg, id));
      break;
    case ID_EXTENDED:
      if (code == LN_SELECT) SetStatus(dlg, "extended=" + Selection(dlg, id));
      break;
    case ID_COMBO:
      if (code == CBN_LBSELECT) SetStatus(dlg, "combo=" + ItemText(dlg, id));
      break;
    case ID_SPIN:
      if (code == SPBN_CHANGE) {
        LONG value = 0;
        // A buffer length of 0 asks for the value as a number, and SPBQ_DONOTUPDATE leaves the
        // field's contents alone.
        Send(dlg, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        SetStatus(dlg, "spin=" + std::to_string(value));
      }
      break;
    case ID_SLIDER:
      if (code == SLN_CHANGE) {
        const LONG at =
            LONG(LONGFROMMR(Send(dlg, id, SLM_QUERYSLIDERINFO,
                                 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE))));
        SetStatus(dlg, "slider=" + std::to_string(at));
      }
      break;
    case ID_NOTEBOOK:
      if (code == BKN_PAGESELECTED)
        PageSelected(dlg, static_cast<const PAGESELECTNOTIFY*>(PVOIDFROMMP(mp2)));
      break;
  }
}

MRESULT ControlsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InitControls(hwnd);
      // FALSE tells the dialog manager that the focus was not moved here.
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      ReleaseControls(hwnd);
      break;
    case WM_COMMAND:
      Command(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
      // The default procedure would dismiss the dialog on a command, so it is not called.
      return nullptr;
    case WM_CONTROL:
      Control(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      return nullptr;
    case WM_CONTEXTMENU: {
      // By the pointer: at the pointer; by the keyboard: at the menu button.
      if (SHORT1FROMMP(mp2)) {
        // The casts to SHORT keep the sign: a coordinate of -1 arrives as 65535.
        ShowPopup(hwnd, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
      } else {
        ShowPopupAtButton(hwnd);
      }
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// WM_INITDLG is handled within this call, so the controls are already filled when the handle is
// returned.
HWND LoadControlsDialog(HWND owner) {
  return WinLoadDlg(HWND_DESKTOP, owner, ControlsProc, NULLHANDLE, DLG_CONTROLS, nullptr);
}
