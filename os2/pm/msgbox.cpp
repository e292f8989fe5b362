// WinMessageBox: a dialog built from the style's buttons and icon, sized to its text
// (word-wrapped), centred on its owner and run through the dialog manager's modal loop
// with the message-box filter code.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog.h"
#include "kernel.h"
#include "os2/pmctls.h"
#include "os2/pmdlgs.h"
#include "stddlg_template.h"

namespace os2pm {

namespace {

// LayOut finds the icon and the text by these ids, so they must differ from the MBID_ ids that the
// buttons of the same box carry.
constexpr USHORT kIconId = 0x0FF1;
constexpr USHORT kTextId = 0x0FF2;
constexpr LONG kMargin = 10;      // pels around the contents
constexpr LONG kGap = 8;          // between the icon and the text, and between buttons
constexpr LONG kWrapWidth = 320;  // the text is broken into lines of at most this width
// The low four bits of the style hold a number naming the button set, not separate flags.
constexpr ULONG kButtonMask = 0x000F;

struct ButtonSpec {
  const char* text;
  USHORT id;
};

// The buttons of a style, left to right; empty for a style that names none.
std::vector<ButtonSpec> ButtonsOf(ULONG style) {
  // The tilde marks the letter after it as the mnemonic; MeasureText leaves it out of the width
  // through DT_MNEMONIC.
  const ButtonSpec ok{"OK", MBID_OK}, cancel{"Cancel", MBID_CANCEL}, abort{"~Abort", MBID_ABORT},
      retry{"~Retry", MBID_RETRY}, ignore{"~Ignore", MBID_IGNORE}, yes{"~Yes", MBID_YES},
      no{"~No", MBID_NO}, enter{"Enter", MBID_ENTER};
  switch (style & kButtonMask) {
    case MB_OK:
      return {ok};
    case MB_OKCANCEL:
      return {ok, cancel};
    case MB_RETRYCANCEL:
      return {retry, cancel};
    case MB_ABORTRETRYIGNORE:
      return {abort, retry, ignore};
    case MB_YESNO:
      return {yes, no};
    case MB_YESNOCANCEL:
      return {yes, no, cancel};
    case MB_CANCEL:
      return {cancel};
    case MB_ENTER:
      return {enter};
    case MB_ENTERCANCEL:
      return {enter, cancel};
    default:
      // WinMessageBox takes the empty list as an invalid style and fails with PMERR_INVALID_FLAG.
      return {};
  }
}

struct IconSpec {
  LONG sysPointer;  // SPTR_, 0 for none
  LONG alarm;       // WA_, -1 for none
};

IconSpec IconOf(ULONG style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONQUESTION:
      return {SPTR_ICONQUESTION, WA_NOTE};
    case MB_ICONEXCLAMATION:
      return {SPTR_ICONWARNING, WA_WARNING};
    case MB_ICONASTERISK:
      return {SPTR_ICONINFORMATION, WA_NOTE};
    case MB_ICONHAND:
      return {SPTR_ICONERROR, WA_ERROR};
    default:
      // Without an icon LayOut reserves no room for one, and the negative alarm keeps the box
      // silent.
      return {0, -1};
  }
}

// What the box's procedure needs; lives on WinMessageBox's stack while the box runs.
struct BoxState {
  HWND owner;
  ULONG idWindow;
  bool hasCancel;
};

// The state pointer is set after WinCreateDlg returns and cleared before the window is destroyed.
// Messages sent outside that time find null here, hence the tests.
MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto* state = static_cast<const BoxState*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_COMMAND:
      // Esc and the close command arrive as DID_CANCEL: without a Cancel button they do
      // nothing.
      if (SHORT1FROMMP(mp1) == MBID_CANCEL && state != nullptr && !state->hasCancel)
        return MRFROMLONG(0);
      // The id of the button ends the modal loop and becomes the result of WinMessageBox.
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_HELP:
      // Help goes to the owner with the box's id, and the box stays open. A box owned by the
      // desktop has NULLHANDLE here and sends nothing.
      if (state != nullptr && state->owner != NULLHANDLE)
        WinSendMsg(state->owner, WM_HELP, MPFROMSHORT(state->idWindow),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return MRFROMLONG(0);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

struct TextSize {
  LONG cx = 0;
  LONG cy = 0;
};

// The size of the text broken into lines no wider than maxWidth, as the static draws it.
TextSize MeasureText(HWND hwnd, const std::string& text, LONG maxWidth) {
  TextSize size;
  HPS hps = WinGetPS(hwnd);
  // Without a presentation space the size is zero in both directions.
  if (hps == NULLHANDLE) return size;
  FONTMETRICS fm{};
  const LONG lineHeight =
      GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lMaxBaselineExt > 0 ? fm.lMaxBaselineExt : 12;
  const char* p = text.c_str();
  LONG left = LONG(text.size());
  LONG lines = 0;
  while (left > 0) {
    RECTL r{0, 0, maxWidth, lineHeight};
    // DT_QUERYEXTENT draws nothing: it shrinks the rectangle to the extent of one line and returns
    // how many characters that line took.
    const LONG used =
        WinDrawText(hps, left, p, &r, 0, 0, DT_QUERYEXTENT | DT_WORDBREAK | DT_MNEMONIC);
    // A call that takes no characters would otherwise keep the loop going for ever.
    if (used <= 0) break;
    size.cx = std::max(size.cx, r.xRight - r.xLeft);
    ++lines;
    p += used;
    left -= used;
    // The blanks or line end at which the line broke must not open the next line.
    while (left > 0 && (*p == ' ' || *p == '\n' || *p == '\r')) {
      ++p;
      --left;
    }
  }
  WinReleasePS(hps);
  size.cx += 2;
  // An empty text still counts as one line; three lines of 16 pels give 48.
  size.cy = std::max(lines, LONG(1)) * lineHeight;
  return size;
}

// The limit of 1000 keeps a label on one line. A label 50 pels wide measures 52 with the slack and
// asks for 68, so a minimum of 80 would win.
LONG ButtonWidth(HWND button, LONG minimum) {
  return std::max(minimum, MeasureText(button, TextOf(button), 1000).cx + 16);
}

// Positions are given relative to the contents; the offset moves them to the dialog's own
// coordinates.
void Place(HWND hwnd, POINTL offset, LONG x, LONG y, LONG cx, LONG cy) {
  WinSetWindowPos(hwnd, NULLHANDLE, offset.x + x, offset.y + y, cx, cy, SWP_MOVE | SWP_SIZE);
}

// Lays the box out in pels: icon and text above, the buttons centred below.
void LayOut(HWND dlg, HWND owner, const std::vector<ButtonSpec>& buttons, bool hasIcon) {
  POINTL buttonUnits{40, 14};
  // Converts the smallest button size from dialog units to pels in place, so it follows the
  // dialog's font.
  WinMapDlgPoints(dlg, &buttonUnits, 1, TRUE);
  std::vector<LONG> widths;
  LONG rowWidth = 0;
  for (const ButtonSpec& b : buttons) {
    widths.push_back(ButtonWidth(WinWindowFromID(dlg, b.id), buttonUnits.x));
    rowWidth += widths.back();
  }
  // One gap fewer than there are buttons. The list must not be empty; WinMessageBox has refused
  // that case before.
  rowWidth += kGap * LONG(buttons.size() - 1);

  const LONG iconCx = hasIcon ? WinQuerySysValue(HWND_DESKTOP, SV_CXICON) : 0;
  const LONG iconCy = hasIcon ? WinQuerySysValue(HWND_DESKTOP, SV_CYICON) : 0;
  const HWND textWindow = WinWindowFromID(dlg, kTextId);
  // A wide row of buttons lets the text grow beyond kWrapWidth: a row of 450 with an icon of 40
  // gives 410.
  const TextSize text =
      MeasureText(textWindow, TextOf(textWindow), std::max(kWrapWidth, rowWidth - iconCx));
  const LONG textX = kMargin + (hasIcon ? iconCx + kGap : 0);
  const LONG contentCx = std::max(textX + text.cx + kMargin, rowWidth + 2 * kMargin);
  // Heights build up from the bottom. With buttons 28 high, the upper part starts at 10 + 28 + 10
  // = 48; a text of 32 beside an icon of 40 makes it 40 high, so the contents are 48 + 40 + 10 =
  // 98.
  const LONG upperCy = std::max(text.cy, iconCy);
  const LONG buttonsY = kMargin;
  const LONG upperY = buttonsY + buttonUnits.y + kMargin;
  const LONG contentCy = upperY + upperCy + kMargin;

  const POINTL offset = ClientOffset(dlg);
  RECTL frame{0, 0, contentCx, contentCy};
  // FALSE means that the rectangle is the client area; it is enlarged to the frame around it, so
  // title bar and border take nothing from the contents.
  WinCalcFrameRect(dlg, &frame, FALSE);
  CentreDialog(dlg, owner, frame.xRight - frame.xLeft, frame.yTop - frame.yBottom);
  if (hasIcon)
    Place(WinWindowFromID(dlg, kIconId), offset, kMargin, upperY + upperCy - iconCy, iconCx,
          iconCy);
  // Icon and text hang from the same upper edge, whichever of them is taller.
  Place(textWindow, offset, textX, upperY + upperCy - text.cy, text.cx, text.cy);
  // At least kMargin, since contentCx is no less than the row plus two margins. Contents of 400
  // and a row of 200 give 100.
  LONG x = (contentCx - rowWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Place(WinWindowFromID(dlg, buttons[i].id), offset, x, buttonsY, widths[i], buttonUnits.y);
    x += widths[i] + kGap;
  }
}

// Sizes are left at zero because they depend on the font, which can be measured once the dialog
// exists; LayOut then sets them. A null caption becomes "Error", while an empty one stays empty.
std::vector<BYTE> BoxTemplate(PCSZ text, PCSZ caption, ULONG idWindow, ULONG style,
                              const std::vector<ButtonSpec>& buttons, const IconSpec& icon,
                              size_t defaultIndex) {
  const ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER | ((style & MB_MOVEABLE) ? FCF_SYSMENU : 0);
  const ULONG frameStyle = FS_NOBYTEALIGN | FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS |
                           ((style & MB_SYSTEMMODAL) ? FS_SYSMODAL : 0);
  DialogTemplateBuilder t(caption ? caption : "Error", frameStyle, fcf, 0, 0, 0, 0,
                          kDefaultDialogFont);
  t.SetId(USHORT(idWindow));
  // The icon static gets the number of the system pointer as text, written as "#" and digits.
  if (icon.sysPointer != 0)
    t.Add(WC_STATIC, "#" + std::to_string(icon.sysPointer), SS_SYSICON | WS_VISIBLE, 0, 0, 0, 0,
          kIconId);
  t.Add(WC_STATIC, text ? text : "", SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK | WS_VISIBLE, 0, 0,
        0, 0, kTextId);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // WS_GROUP on the first button alone puts the whole row into one group, within which the arrow
    // keys move.
    ULONG bs = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | (i == 0 ? WS_GROUP : 0);
    if (i == defaultIndex) bs |= BS_DEFAULT;
    // A help button sends WM_HELP instead of WM_COMMAND, so it does not dismiss the box, and a
    // click on it leaves the focus where it was.
    if (buttons[i].id == MBID_HELP) bs |= BS_HELP | BS_NOPOINTERFOCUS;
    t.Add(WC_BUTTON, buttons[i].text, bs, 0, 0, 0, 0, buttons[i].id);
  }
  return t.Build();
}

// Accepts no owner, an existing window, or the desktop as either its constant or its real handle.
bool UsableOwner(HWND hwnd) {
  return hwnd == NULLHANDLE || RealHandle(hwnd) == RealHandle(HWND_DESKTOP) ||
         WinIsWindow(NULLHANDLE, hwnd);
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  // The modal loop reads messages from the calling thread's queue, so there has to be one.
  if (CurrentQueue() == nullptr) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return MBID_ERROR;
  }
  if (!UsableOwner(hwndOwner) ||
      (hwndParent != NULLHANDLE && !WinIsWindow(NULLHANDLE, hwndParent))) {
    SetLastError(PMERR_INVALID_HWND);
    return MBID_ERROR;
  }
  std::vector<ButtonSpec> buttons = ButtonsOf(flStyle);
  if (buttons.empty()) {
    SetLastError(PMERR_INVALID_FLAG);
    return MBID_ERROR;
  }
  // Counted before Help is added, so that Help cannot become the default button.
  const size_t choices = buttons.size();
  if (flStyle & MB_HELP) buttons.push_back({"Help", MBID_HELP});
  const size_t wanted = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
  // A default beyond the choices falls back to the first: MB_YESNO with MB_DEFBUTTON3 wants index
  // 2 of 2 buttons and gets Yes.
  const size_t defaultIndex = wanted < choices ? wanted : 0;
  const IconSpec icon = IconOf(flStyle);

  std::vector<BYTE> bytes =
      BoxTemplate(pszText, pszCaption, idWindow, flStyle, buttons, icon, defaultIndex);
  const HWND parent = hwndParent != NULLHANDLE ? hwndParent : HWND_DESKTOP;
  const HWND owner = hwndOwner != NULLHANDLE ? hwndOwner : HWND_DESKTOP;
  const HWND dlg = WinCreateDlg(parent, owner, MessageBoxProc,
                                reinterpret_cast<PDLGTEMPLATE>(bytes.data()), nullptr);
  if (dlg == NULLHANDLE) return MBID_ERROR;
  const bool hasCancel = std::any_of(buttons.begin(), buttons.end(),
                                     [](const ButtonSpec& b) { return b.id == MBID_CANCEL; });
  // The desktop as owner is stored as NULLHANDLE, which keeps MessageBoxProc from sending it
  // WM_HELP.
  BoxState state{RealHandle(owner) == RealHandle(HWND_DESKTOP) ? NULLHANDLE : owner, idWindow,
                 hasCancel};
  WinSetWindowPtr(dlg, QWL_USER, &state);
  LayOut(dlg, owner, buttons, icon.sysPointer != 0);
  // The frame gives the focus to the window saved here when it is activated, so the box opens on
  // its default button.
  WinSetWindowULong(dlg, QWL_HWNDFOCUSSAVE, WinWindowFromID(dlg, buttons[defaultIndex].id));
  if (icon.alarm >= 0) WinAlarm(HWND_DESKTOP, ULONG(icon.alarm));
  const ULONG result = ProcessDialog(dlg, MSGF_MESSAGEBOX);
  // The state lives on this stack frame, so the window must let go of it before the messages of
  // its destruction arrive.
  WinSetWindowPtr(dlg, QWL_USER, nullptr);
  WinDestroyWindow(dlg);
  return result == DID_ERROR ? MBID_ERROR : result;
}
