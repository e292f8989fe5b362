// The combination box class (WC_COMBOBOX): a field over a list box. CBS_SIMPLE shows an
// entry field and the list below it; CBS_DROPDOWN an entry field and a drop button;
// CBS_DROPDOWNLIST a field that shows the chosen item and a drop button. The drop-down
// list is a pop-up, a child of the desktop while it shows, and closes on a choice (a
// click or Enter), on Esc, or on a press outside it. The LM_ messages go to the
// list; a choice puts the item's text into the field.
#include <algorithm>

#include "control_paint.h"
#include "dialog.h"
#include "listbox.h"

namespace os2pm {

namespace {

constexpr ULONG kDropStyles = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;

// One of these hangs on each combination box window, shared by its window procedure, the entry
// field's subclass procedure and the input hook. They hold it by shared_ptr, so a handler's copy
// outlives the messages it sends.
struct ComboState {
  HWND entry = NULLHANDLE;  // none for CBS_DROPDOWNLIST
  HWND list = NULLHANDLE;
  PFNWP entryProc = nullptr;  // the entry field's procedure before the combination box's
  // Fixed in Create and not measured again; it never exceeds the height the window was created
  // with, unless that was below 1.
  LONG fieldHeight = 0;
  // Height the list gets each time it drops. Stays 0 for CBS_SIMPLE, where Layout sizes the list
  // from the window instead.
  LONG listHeight = 0;
  bool showing = false;
  bool hilite = false;
};

// The combination box whose list is dropped on this thread: presses outside close it.
thread_local HWND tDropped = NULLHANDLE;

// Posted to itself at creation: the window shrinks to its field.
constexpr ULONG kCbKeepFieldOnly = 0x0FFF0105;

std::shared_ptr<ComboState> State(HWND hwnd) { return ClassState<ComboState>(hwnd); }

// The masked bits are compared as a whole, so a window with none of the three styles, or with a
// mix of them, counts as CBS_DROPDOWN.
ULONG Kind(HWND hwnd) {
  const ULONG kind = StyleOf(hwnd) & kDropStyles;
  return kind == CBS_SIMPLE || kind == CBS_DROPDOWNLIST ? kind : CBS_DROPDOWN;
}

// Sent, not posted: the owner has handled the notification before the caller goes on, so callers
// put the box into its new state first. Without an owner nothing is sent.
void Notify(HWND hwnd, USHORT code) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner == NULLHANDLE) return;
  WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
             MPFROMHWND(hwnd));
}

// True for the ancestor itself too. The climb ends at the desktop, met either as HWND_DESKTOP or
// as its real handle. A dropped list is a child of the desktop, so it is not within its
// combination box.
bool Within(HWND hwnd, HWND ancestor) {
  for (HWND h = hwnd; h != NULLHANDLE && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT)) {
    if (h == ancestor) return true;
    if (h == WinQueryDesktopWindow(NULLHANDLE, 0)) break;
  }
  return false;
}

LONG ButtonWidth(HWND hwnd) {
  return Kind(hwnd) == CBS_SIMPLE ? 0 : WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
}

// Coordinates grow upwards from the bottom left, so the field hangs from yTop. In a window 200
// wide and 100 high, with a field height of 24 and a button 16 wide, the field is {0, 76, 184,
// 100} and the button {184, 76, 200, 100}.
RECTL FieldRect(HWND hwnd, const ComboState& s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return RECTL{0, r.yTop - s.fieldHeight, r.xRight - ButtonWidth(hwnd), r.yTop};
}

RECTL ButtonRect(HWND hwnd, const ComboState& s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return RECTL{r.xRight - ButtonWidth(hwnd), r.yTop - s.fieldHeight, r.xRight, r.yTop};
}

// Negative when nothing is selected; callers test for >= 0 before using it as an index.
LONG SelectedIndex(const ComboState& s) {
  return LONG(LONGFROMMR(WinSendMsg(s.list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID)));
}

std::string ItemText(const ComboState& s, LONG index) {
  const LONG n =
      LONG(LONGFROMMR(WinSendMsg(s.list, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(index), MPVOID)));
  // Covers an empty item as well as an error reply, which is negative.
  if (n <= 0) return {};
  std::string text(size_t(n) + 1, '\0');
  // The buffer size travels in a 16-bit half of the parameter, hence the cap at 0xFFFF. The reply
  // is clamped to 0..n below, so the resize can only shorten the string and also drops the
  // terminating NUL.
  const LONG got = LONG(LONGFROMMR(WinSendMsg(s.list, LM_QUERYITEMTEXT,
                                              MPFROMITEMTEXT(index, std::min<LONG>(n + 1, 0xFFFF)),
                                              MPFROMP(text.data()))));
  text.resize(size_t(std::clamp<LONG>(got, 0, n)));
  return text;
}

// The combination box's own text (CBS_DROPDOWNLIST keeps the chosen item's text itself).
void SetOwnText(HWND hwnd, const std::string& text) {
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = ULONG(text.size());
  wp.pszText = const_cast<PSZ>(text.c_str());
  WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

BOOL EXPENTRY DroppedInputHook(HAB, PQMSG qmsg, ULONG) {
  const bool press = qmsg->msg == WM_BUTTON1DOWN || qmsg->msg == WM_BUTTON2DOWN ||
                     qmsg->msg == WM_BUTTON3DOWN || qmsg->msg == WM_BUTTON1DBLCLK;
  if (!press || tDropped == NULLHANDLE) return FALSE;
  auto s = State(tDropped);
  // Presses on the combination box itself pass through: its own WM_BUTTON1DOWN toggles the list,
  // and closing it here first would make that press drop it again.
  if (!s || Within(qmsg->hwnd, tDropped)) return FALSE;
  // A press outside every window comes to the list (input.cpp): it closes it and ends there.
  const bool toList = Within(qmsg->hwnd, s->list);
  // The list is a child of the desktop while it shows, so its position and the message's ptl are
  // compared in the same coordinates. The right and top edges are exclusive: a list at x 10 with
  // width 50 takes 10 to 59.
  if (toList) {
    SWP at{};
    WinQueryWindowPos(s->list, &at);
    if (qmsg->ptl.x >= at.x && qmsg->ptl.x < at.x + at.cx && qmsg->ptl.y >= at.y &&
        qmsg->ptl.y < at.y + at.cy)
      return FALSE;
  }
  // TRUE takes the message out of circulation. A press on some other window closes the list and
  // still reaches that window.
  WinSendMsg(tDropped, CBM_SHOWLIST, MPFROMLONG(FALSE), MPVOID);
  return toList ? TRUE : FALSE;
}

// WinSetHook and WinReleaseHook must be given the same address for the release to find the hook;
// both get it here.
PFN DroppedHook() { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&DroppedInputHook)); }

// Does nothing when the list is already in the wanted state, so callers need not check. Only
// showing notifies the owner; hiding is silent.
void ShowList(HWND hwnd, ComboState& s, bool show) {
  if (Kind(hwnd) == CBS_SIMPLE || show == s.showing) return;
  const HAB hab = WinQueryAnchorBlock(hwnd);
  if (!show) {
    // Cleared before the window calls, so a hide request arriving during them returns at the top.
    s.showing = false;
    WinShowWindow(s.list, FALSE);
    // The list goes back under HWND_OBJECT, off the desktop, but stays the same window and keeps
    // its items and selection for the next drop.
    WinSetParent(s.list, HWND_OBJECT, FALSE);
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (tDropped == hwnd) {
      tDropped = NULLHANDLE;
      WinReleaseHook(hab, HMQ_CURRENT, HK_INPUT, DroppedHook(), NULLHANDLE);
    }
    return;
  }
  // One hook and one tDropped serve the whole thread, so another box's list must close first; that
  // also releases its hook.
  if (tDropped != NULLHANDLE && tDropped != hwnd)
    WinSendMsg(tDropped, CBM_SHOWLIST, MPFROMLONG(FALSE), MPVOID);
  // Below the field when it fits on the desktop, else above it.
  WinSetParent(s.list, HWND_DESKTOP, FALSE);
  RECTL self;
  WinQueryWindowRect(hwnd, &self);
  POINTL corners[2] = {{0, 0}, {self.xRight, self.yTop}};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, corners, 2);
  RECTL room;
  WinQueryWindowRect(HWND_DESKTOP, &room);
  // With the box's bottom at 50, its top at 74 and a list 80 high, y is -30, below the desktop; 74
  // + 80 fits under the top edge, so the list goes to y = 74. When neither side fits, it stays
  // below.
  LONG y = corners[0].y - s.listHeight;
  if (y < room.yBottom && corners[1].y + s.listHeight <= room.yTop) y = corners[1].y;
  s.showing = true;
  WinSetWindowPos(s.list, HWND_TOP, corners[0].x, y, self.xRight, s.listHeight,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_NOADJUST);
  const LONG selected = SelectedIndex(s);
  if (selected >= 0) {
    RECTL ignored;
    WinSendMsg(s.list, kLmQueryItemRect, MPFROMLONG(selected), MPFROMP(&ignored));
  }
  if (tDropped != hwnd) {
    tDropped = hwnd;
    WinSetHook(hab, HMQ_CURRENT, HK_INPUT, DroppedHook(), NULLHANDLE);
  }
  Notify(hwnd, CBN_SHOWLIST);
}

// The keys of the field (the entry field's or the combination box's own): TRUE when
// they were the combination box's.
bool FieldKey(HWND hwnd, ComboState& s, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return false;
  // Zero for keys that are not virtual keys, so a leftover value in mp2 cannot match a case below.
  const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  const bool simple = Kind(hwnd) == CBS_SIMPLE;
  if (!simple && ((vk == VK_DOWN && (fs & KC_ALT)) || vk == VK_F4)) {
    ShowList(hwnd, s, !s.showing);
    return true;
  }
  if (fs & KC_ALT) return false;
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_PAGEUP:
    case VK_PAGEDOWN:
      // The list moves its selection and reports LN_SELECT back to the box, which is how the field
      // gets the new text, even while the list is hidden.
      WinSendMsg(s.list, WM_CHAR, mp1, mp2);
      return true;
    case VK_HOME:
    case VK_END:
      // With an entry field these keys move its cursor, so they are left to it.
      if (s.entry != NULLHANDLE) return false;
      WinSendMsg(s.list, WM_CHAR, mp1, mp2);
      return true;
    case VK_ENTER:
    case VK_NEWLINE:
      // Enter that closes the list is used up. With no list showing, the owner is told but the key
      // goes on to the normal handling.
      if (s.showing) {
        ShowList(hwnd, s, false);
        Notify(hwnd, CBN_ENTER);
        return true;
      }
      Notify(hwnd, CBN_ENTER);
      return false;
    case VK_ESC:
      if (!s.showing) return false;
      ShowList(hwnd, s, false);
      return true;
    default:
      break;
  }
  // Without an entry field, characters choose items by their first letters.
  if (s.entry == NULLHANDLE && (fs & KC_CHAR) && !(fs & KC_CTRL) && SHORT1FROMMP(mp2) > ' ') {
    // Space and control codes (32 and below) do not get here, nor do Ctrl combinations.
    WinSendMsg(s.list, WM_CHAR, mp1, mp2);
    return true;
  }
  return false;
}

// Stands in front of the entry field's own procedure: the combination box, found as the parent,
// gets first pick of each key, and the rest goes to the saved procedure. Until Create has stored
// that procedure, messages get default handling.
MRESULT EXPENTRY EntryProc(HWND entry, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND combo = WinQueryWindow(entry, QW_PARENT);
  auto s = State(combo);
  if (!s || s->entryProc == nullptr) return WinDefWindowProc(entry, msg, mp1, mp2);
  if (msg == WM_CHAR && FieldKey(combo, *s, mp1, mp2)) return MRFROMLONG(TRUE);
  return s->entryProc(entry, msg, mp1, mp2);
}

// A choice in the list: the field shows it.
void Chosen(HWND hwnd, ComboState& s) {
  // With no selection the field is emptied.
  const LONG index = SelectedIndex(s);
  const std::string text = index >= 0 ? ItemText(s, index) : std::string();
  if (s.entry != NULLHANDLE) {
    WinSetWindowText(s.entry, text.c_str());
  } else {
    SetOwnText(hwnd, text);
  }
}

MRESULT ListNotification(HWND hwnd, ComboState& s, MPARAM mp1) {
  switch (SHORT2FROMMP(mp1)) {
    case LN_SELECT:
      // The field is filled before the owner hears of the choice, so an owner that reads the text
      // in its handler gets the new item.
      Chosen(hwnd, s);
      Notify(hwnd, CBN_LBSELECT);
      break;
    case LN_ENTER:
      if (s.showing) {
        ShowList(hwnd, s, false);
        if (s.entry != NULLHANDLE) WinSetFocus(HWND_DESKTOP, s.entry);
      }
      Notify(hwnd, CBN_ENTER);
      break;
    case LN_SCROLL:
      Notify(hwnd, CBN_LBSCROLL);
      break;
    default:
      break;
  }
  return MRFROMLONG(0);
}

void Paint(HWND hwnd, const ComboState& s) {
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE) return;
  const HPS hps = paint.hps();
  const LONG dialog =
      ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  FillRect(hps, paint.bounds(), dialog);
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  // Only a box without an entry field draws the field here; otherwise the entry field is a child
  // window that paints itself.
  if (s.entry == NULLHANDLE && Kind(hwnd) == CBS_DROPDOWNLIST) {
    const RECTL field = FieldRect(hwnd, s);
    const bool focus = WinQueryFocus(HWND_DESKTOP) == hwnd;
    const bool marked = focus || s.hilite;
    const LONG back = marked ? SysColor(SYSCLR_HILITEBACKGROUND) : SysColor(SYSCLR_ENTRYFIELD);
    const LONG fore = !enabled ? SysColor(SYSCLR_BUTTONDARK)
                      : marked ? SysColor(SYSCLR_HILITEFOREGROUND)
                               : ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX,
                                              SYSCLR_WINDOWTEXT);
    Frame3D(hps, field, SysColor(SYSCLR_BUTTONDARK), SysColor(SYSCLR_BUTTONLIGHT));
    RECTL inside = Inset(field, 1, 1);
    FillRect(hps, inside, back);
    const std::string text = TextOf(hwnd);
    RECTL textRect{inside.xLeft + 2, inside.yBottom, inside.xRight, inside.yTop};
    WinDrawText(hps, LONG(text.size()), text.c_str(), &textRect, fore, back, DT_LEFT | DT_VCENTER);
  }
  if (Kind(hwnd) != CBS_SIMPLE) {
    ArrowButton(hps, ButtonRect(hwnd, s), ArrowDirection::Down, s.showing, enabled);
  }
}

// Font height plus 8 for the frame and margins; 16 stands in when no metrics can be had, giving
// 24.
LONG FieldHeightFor(HWND hwnd) {
  LONG height = 16;
  if (const HPS hps = WinGetPS(hwnd)) {
    FONTMETRICS fm{};
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lMaxBaselineExt > 0)
      height = fm.lMaxBaselineExt;
    WinReleasePS(hps);
  }
  return height + 8;
}

// Places the children after creation and on each WM_SIZE. A drop-down list is left alone, since
// ShowList sizes it on every drop. For CBS_SIMPLE, 100 high with a field of 24, the entry field
// sits at y 76 and the list fills 0 to 76.
void Layout(HWND hwnd, ComboState& s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (s.entry != NULLHANDLE) {
    WinSetWindowPos(s.entry, NULLHANDLE, 0, r.yTop - s.fieldHeight, r.xRight - ButtonWidth(hwnd),
                    s.fieldHeight, SWP_MOVE | SWP_SIZE);
  }
  if (Kind(hwnd) == CBS_SIMPLE) {
    WinSetWindowPos(s.list, NULLHANDLE, 0, 0, r.xRight, std::max<LONG>(0, r.yTop - s.fieldHeight),
                    SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
  }
}

void Create(HWND hwnd, const CREATESTRUCT* cs) {
  auto s = std::make_shared<ComboState>();
  {
    // The state must be attached before any child is created, because the children's messages look
    // it up through State. The lock covers only this store, not the window creation below.
    std::lock_guard lock(K().mutex);
    if (Window* w = FindWindow(hwnd)) w->classState = s;
  }
  const ULONG kind = Kind(hwnd);
  s->fieldHeight = std::min(FieldHeightFor(hwnd), std::max<LONG>(cs->cy, 1));
  const ULONG listStyle = (cs->flStyle & WS_DISABLED) | LS_NOADJUSTPOS;
  if (kind == CBS_SIMPLE) {
    s->list = WinCreateWindow(hwnd, WC_LISTBOX, "", listStyle | WS_VISIBLE, 0, 0, cs->cx,
                              std::max<LONG>(0, cs->cy - s->fieldHeight), hwnd, HWND_TOP, CBID_LIST,
                              nullptr, nullptr);
  } else {
    // The list's height is what the template gave below the field (three rows at least).
    s->listHeight = std::max<LONG>(cs->cy - s->fieldHeight, 3 * (s->fieldHeight - 6) + 2);
    // Parented to HWND_OBJECT but owned by the box, so its notifications still arrive here. For a
    // template 40 high with a field of 24, listHeight is max(16, 3 * 18 + 2) = 56.
    s->list = WinCreateWindow(HWND_OBJECT, WC_LISTBOX, "", listStyle, 0, 0, cs->cx,
                              s->listHeight, hwnd, HWND_TOP, CBID_LIST, nullptr, nullptr);
    WinSendMsg(s->list, kLmSetDropDown, MPFROMLONG(TRUE), MPVOID);
  }
  if (kind != CBS_DROPDOWNLIST) {
    s->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, cs->pszText ? cs->pszText : "",
                               WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN, 0, 0, cs->cx, s->fieldHeight,
                               hwnd, HWND_TOP, CBID_EDIT, nullptr, nullptr);
    if (s->entry != NULLHANDLE) s->entryProc = WinSubclassWindow(s->entry, EntryProc);
  }
  // Only the field stays, once the window has its place: the top edge where it was put.
  if (kind != CBS_SIMPLE) WinPostMsg(hwnd, kCbKeepFieldOnly, MPVOID, MPVOID);
  Layout(hwnd, *s);
}

// A drop-down box is as high as its field; a taller size asked for gives the list its
// height, the top edge staying in place.
void AdjustPos(HWND hwnd, ComboState& s, PSWP swp) {
  // A height at or below the field's passes unchanged, so a box already shrunk is not adjusted
  // twice.
  if (Kind(hwnd) == CBS_SIMPLE || !(swp->fl & SWP_SIZE) || swp->cy <= s.fieldHeight) return;
  // Without SWP_MOVE the caller's x and y carry no position; the present one is filled in, as y
  // has to change to hold the top edge.
  if (!(swp->fl & SWP_MOVE)) {
    SWP now{};
    WinQueryWindowPos(hwnd, &now);
    swp->x = now.x;
    swp->y = now.y;
    swp->fl |= SWP_MOVE;
  }
  // With a field of 24, a request for y 100 and cy 120 gives extra 96, so y becomes 196 and cy 24;
  // the top stays at 220. The list's height can only grow this way, never shrink.
  const LONG extra = swp->cy - s.fieldHeight;
  s.listHeight = std::max(extra, s.listHeight);
  swp->y += extra;
  swp->cy = s.fieldHeight;
}

// Asks for the size the window already has; the shrinking happens in AdjustPos, through the
// WM_ADJUSTWINDOWPOS this causes.
void KeepFieldOnly(HWND hwnd) {
  SWP now{};
  WinQueryWindowPos(hwnd, &now);
  WinSetWindowPos(hwnd, NULLHANDLE, now.x, now.y, now.cx, now.cy, SWP_MOVE | SWP_SIZE);
}

// Hiding first releases the hook and clears tDropped. A drop-down list then lies under HWND_OBJECT
// and would outlive the box, so it is destroyed here; the list of CBS_SIMPLE is a child and goes
// with its parent.
void Destroy(HWND hwnd, ComboState& s) {
  ShowList(hwnd, s, false);
  if (s.list != NULLHANDLE && WinIsWindow(NULLHANDLE, s.list) && !Within(s.list, hwnd))
    WinDestroyWindow(s.list);
}

// Relies on the standard LM_ numbers forming one unbroken range; messages numbered outside it must
// be named one by one.
bool IsListMessage(ULONG msg) {
  return (msg >= LM_QUERYITEMCOUNT && msg <= LM_INSERTMULTITEMS) || msg == LM_VISITITEMS ||
         msg == LM_SELECTRANGE || msg == LM_INSERTTAKENITEMS || msg == LM_TAKEITEMS;
}

}  // namespace

MRESULT ComboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    if (const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2))) Create(hwnd, cs);
    return MRFROMLONG(FALSE);
  }
  auto s = State(hwnd);
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (IsListMessage(msg)) return WinSendMsg(s->list, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return MRFROMLONG(0);
    case WM_SIZE:
      Layout(hwnd, *s);
      break;
    case WM_ADJUSTWINDOWPOS:
      AdjustPos(hwnd, *s, static_cast<PSWP>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case kCbKeepFieldOnly:
      KeepFieldOnly(hwnd);
      return MRFROMLONG(0);
    case WM_DESTROY:
      Destroy(hwnd, *s);
      break;
    case WM_CONTROL: {
      const HWND from = HWNDFROMMP(mp2);
      if (from == s->list) return ListNotification(hwnd, *s, mp1);
      if (from == s->entry && s->entry != NULLHANDLE) {
        const USHORT code = SHORT2FROMMP(mp1);
        if (code == EN_CHANGE) Notify(hwnd, CBN_EFCHANGE);
        if (code == EN_SCROLL) Notify(hwnd, CBN_EFSCROLL);
        if (code == EN_MEMERROR) Notify(hwnd, CBN_MEMERROR);
      }
      return MRFROMLONG(0);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      WinSetFocus(HWND_DESKTOP, s->entry != NULLHANDLE ? s->entry : hwnd);
      const LONG x = SHORT(SHORT1FROMMP(mp1));
      // With an entry field only the button's part toggles the list; CBS_DROPDOWNLIST reacts over
      // its whole width. For CBS_SIMPLE ShowList ignores the call.
      if (Kind(hwnd) == CBS_DROPDOWNLIST || x >= ButtonRect(hwnd, *s).xLeft) {
        ShowList(hwnd, *s, !s->showing);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR:
      if (FieldKey(hwnd, *s, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SETFOCUS:
      // Focus gained by the box is handed on to the entry field; without one, the repaint below
      // shows or removes the highlight.
      if (SHORT1FROMMP(mp2) && s->entry != NULLHANDLE) {
        WinSetFocus(HWND_DESKTOP, s->entry);
        return MRFROMLONG(0);
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      // The box's window text is the entry field's text, so reading or setting it goes there.
      if (s->entry != NULLHANDLE) return WinSendMsg(s->entry, msg, mp1, mp2);
      break;
    case WM_ENABLE:
      WinEnableWindow(s->list, SHORT1FROMMP(mp1));
      if (s->entry != NULLHANDLE) WinEnableWindow(s->entry, SHORT1FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(s->entry != NULLHANDLE ? DLGC_ENTRYFIELD : 0);
    case CBM_SHOWLIST:
      ShowList(hwnd, *s, LONGFROMMP(mp1) != 0);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case kCbQueryList:
      return reinterpret_cast<MRESULT>(ULONG_PTR(s->list));
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(Kind(hwnd) == CBS_SIMPLE || s->showing ? TRUE : FALSE);
    // Replies with the previous state. With an entry field, highlighting means selecting all its
    // text (0 to 0xFFFF); without one, Paint uses the flag.
    case CBM_HILITE: {
      const bool before = s->hilite;
      s->hilite = LONGFROMMP(mp1) != 0;
      if (s->entry != NULLHANDLE) {
        WinSendMsg(s->entry, EM_SETSEL, s->hilite ? MPFROM2SHORT(0, 0xFFFF) : MPFROM2SHORT(0, 0),
                   MPVOID);
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(before ? TRUE : FALSE);
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
