// The button class (WC_BUTTON): push buttons, check boxes, radio buttons, three-state
// boxes and user buttons. A click is a press of mouse button 1 released over the button,
// the Space key, BM_CLICK, or a mnemonic through the dialog manager. Push buttons post
// WM_COMMAND to their owner; the others send WM_CONTROL BN_CLICKED. A push button with
// BS_ICON, BS_MINIICON or BS_BITMAP shows a picture: BTNCDATA's image, else the "#id" of
// its text loaded from the dialog's module.
#include <cstddef>
#include <cstring>

#include "control_paint.h"
#include "dialog.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

// The class's window words.
constexpr LONG kCheck = 0;             // USHORT: 0, 1 or 2 (indeterminate)
constexpr LONG kHilite = 2;            // USHORT: pressed look
constexpr LONG kFlags = 4;             // USHORT: the flags below
constexpr LONG kPaintState = 6;        // USHORT: BDS_ state last given to a user button
// The picture takes four bytes at offset 8, so the class needs at least 12 bytes of window words.
constexpr LONG kImage = 8;             // ULONG: the picture (HPOINTER or, BS_BITMAP, HBITMAP)
// Set by MouseDown and cleared by MouseUp; while it is set, mouse moves switch the pressed look.
constexpr USHORT kTracking = 0x0001;   // mouse button 1 went down on the button
constexpr USHORT kSpaceDown = 0x0002;  // Space went down on the button
// A picture handed over in BTNCDATA never gets this flag, so FreeImage leaves it to whoever
// supplied it.
constexpr USHORT kOwnsImage = 0x0004;  // the picture was loaded by the button: freed with it

constexpr LONG kBoxSize = 12;  // check box square and radio circle

ULONG Primary(ULONG style) { return style & BS_PRIMARYSTYLES; }

bool IsPushLike(ULONG style) {
  return Primary(style) == BS_PUSHBUTTON || Primary(style) == BS_USERBUTTON;
}

bool IsRadio(ULONG style) {
  return Primary(style) == BS_RADIOBUTTON || Primary(style) == BS_AUTORADIOBUTTON;
}

USHORT Word(HWND hwnd, LONG index) { return WinQueryWindowUShort(hwnd, index); }
void SetWord(HWND hwnd, LONG index, USHORT value) { WinSetWindowUShort(hwnd, index, value); }

void SetFlag(HWND hwnd, USHORT flag, bool on) {
  // The flags share one word, so it is read and written back whole to leave the others as they
  // were.
  const USHORT flags = Word(hwnd, kFlags);
  SetWord(hwnd, kFlags, on ? USHORT(flags | flag) : USHORT(flags & ~flag));
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Sets a state word; answers the state before and redraws on a change.
USHORT SetState(HWND hwnd, LONG index, USHORT value) {
  const USHORT old = Word(hwnd, index);
  // An unchanged state causes no repaint, which matters for WM_MOUSEMOVE: it sets the highlight
  // again on each move during a press.
  if (old != value) {
    SetWord(hwnd, index, value);
    Redraw(hwnd);
  }
  return old;
}

ULONG DialogCode(ULONG style) {
  switch (Primary(style)) {
    case BS_PUSHBUTTON:
      // A default push button reports DLGC_DEFAULT in place of DLGC_PUSHBUTTON, not both.
      return DLGC_BUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : DLGC_PUSHBUTTON);
    case BS_USERBUTTON:
      return DLGC_BUTTON | DLGC_PUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
      return DLGC_BUTTON | DLGC_CHECKBOX;
  }
}

std::vector<HWND> RadioGroup(HWND hwnd) {
  std::vector<HWND> radios;
  for (HWND g : GroupOf(hwnd)) {
    // Each window of the group is asked by message rather than by its style, so other controls in
    // the group are skipped. The order of GroupOf is kept, and CheckedIndex depends on it.
    if (LONGFROMMR(WinSendMsg(g, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_RADIOBUTTON)
      radios.push_back(g);
  }
  return radios;
}

void CheckOnlyThis(HWND hwnd) {
  // The comparison gives 1 for this button and 0 for the others. Buttons already in the right
  // state do not repaint, because BM_SETCHECK goes through SetState.
  for (HWND g : RadioGroup(hwnd)) WinSendMsg(g, BM_SETCHECK, MPFROMSHORT(g == hwnd), MPVOID);
}

LONG CheckedIndex(HWND hwnd) {
  const std::vector<HWND> radios = RadioGroup(hwnd);
  for (size_t i = 0; i < radios.size(); ++i) {
    // The index counts radio buttons only: in a group of a check box and two radio buttons with
    // the last one checked, the answer is 1.
    if (SHORT1FROMMR(WinSendMsg(radios[i], BM_QUERYCHECK, MPVOID, MPVOID))) return LONG(i);
  }
  return -1;
}

void Click(HWND hwnd, bool byPointer) {
  const ULONG style = StyleOf(hwnd);
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  const USHORT check = Word(hwnd, kCheck);
  switch (Primary(style)) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON: {
      // BS_SYSCOMMAND takes precedence when BS_HELP is set too.
      const ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND
                        : (style & BS_HELP)     ? WM_HELP
                                                : WM_COMMAND;
      // Posted, not sent, so the button has finished with the click before the owner acts on it,
      // perhaps by closing the dialog.
      if (owner != NULLHANDLE)
        WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer));
      return;
    }
    case BS_AUTOCHECKBOX:
      SetState(hwnd, kCheck, check ? 0 : 1);
      break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2 and back to 0.
      SetState(hwnd, kCheck, USHORT((check + 1) % 3));
      break;
    case BS_AUTORADIOBUTTON:
      CheckOnlyThis(hwnd);
      break;
    // The styles without "AUTO" keep their state; the owner changes it with BM_SETCHECK when it
    // gets BN_CLICKED.
    default:
      break;
  }
  // Sent after the state has changed, so an owner that queries an automatic button from its
  // BN_CLICKED handler gets the new state.
  if (owner != NULLHANDLE)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
}

bool Inside(HWND hwnd, MPARAM mp1) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // The coordinates are signed: during capture the pointer can be left of or below the button, and
  // 0xFFFB must read as -5, not 65531.
  const LONG x = SHORT(SHORT1FROMMP(mp1));
  const LONG y = SHORT(SHORT2FROMMP(mp1));
  // The right and top edges are outside: in a button 80 wide, x = 79 hits and x = 80 misses.
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

MRESULT MouseDown(HWND hwnd) {
  // The message is consumed without setting kTracking, so the release that follows does nothing
  // either.
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  if (!(StyleOf(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  // Capture brings the release here even when the pointer has left the button; without it the
  // button could stay tracked and highlighted.
  WinSetCapture(HWND_DESKTOP, hwnd);
  SetFlag(hwnd, kTracking, true);
  SetState(hwnd, kHilite, 1);
  return MRFROMLONG(TRUE);
}

MRESULT MouseUp(HWND hwnd, MPARAM mp1) {
  // A release counts only after a press that began on this button.
  if (!(Word(hwnd, kFlags) & kTracking)) return MRFROMLONG(TRUE);
  // Tracking, capture and highlight are all undone before Click, because Click may send WM_CONTROL
  // and the owner's code then runs inside this call.
  SetFlag(hwnd, kTracking, false);
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  SetState(hwnd, kHilite, 0);
  // Releasing outside the button cancels the press, and the owner hears nothing.
  if (Inside(hwnd, mp1)) Click(hwnd, true);
  return MRFROMLONG(TRUE);
}

bool IsSpace(MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  // Alt and Ctrl combinations are left to the default processing.
  if (fs & (KC_ALT | KC_CTRL)) return false;
  return ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
         ((fs & KC_CHAR) && SHORT1FROMMP(mp2) == ' ');
}

// Space presses the button while it is down and clicks it as it goes up.
bool SpaceKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (!IsSpace(mp1, mp2)) return false;
  const USHORT fs = SHORT1FROMMP(mp1);
  if (!(fs & KC_KEYUP)) {
    // Repeats of a held key change nothing, but the caller still reports them as handled.
    if (!(fs & KC_PREVDOWN)) {
      SetFlag(hwnd, kSpaceDown, true);
      SetState(hwnd, kHilite, 1);
    }
  } else if (Word(hwnd, kFlags) & kSpaceDown) {
    // Reached only when the key also went down here, so a Space held while the focus moves to this
    // button does not click it on release.
    SetFlag(hwnd, kSpaceDown, false);
    SetState(hwnd, kHilite, 0);
    Click(hwnd, false);
  }
  return true;
}

// A snapshot of what a paint needs, filled once by Paint and passed on to the drawing functions.
struct Look {
  ULONG style;
  USHORT check;
  bool hilite;
  bool focus;
  bool enabled;
  std::string text;
  ULONG image;  // 0: none
};

SIZEL ImageSize(const Look& look) {
  // BS_BITMAP wins over the icon styles here, as it does in PaintImage, LoadImage and FreeImage;
  // these must agree, since the style tells which kind of handle the picture is.
  if (look.style & BS_BITMAP) return PictureBitmapSize(look.image);
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
  return (look.style & BS_MINIICON) ? SIZEL{cx / 2, cy / 2} : SIZEL{cx, cy};
}

// The picture centred in r; greyed while the button is disabled.
void PaintImage(HPS hps, const RECTL& r, const Look& look) {
  const SIZEL size = ImageSize(look);
  // A picture 32 wide in a space of 80 starts 24 from the left. A picture larger than the space
  // gives a negative offset and overlaps evenly on both sides.
  const LONG x = r.xLeft + (r.xRight - r.xLeft - size.cx) / 2;
  const LONG y = r.yBottom + (r.yTop - r.yBottom - size.cy) / 2;
  if (look.style & BS_BITMAP) {
    const POINTL at{x, y};
    WinDrawBitmap(hps, look.image, nullptr, &at, 0, 0, look.enabled ? DBM_NORMAL : DBM_HALFTONE);
  } else {
    const ULONG fs =
        ((look.style & BS_MINIICON) ? DP_MINI : DP_NORMAL) | (look.enabled ? 0 : DP_HALFTONED);
    WinDrawPointer(hps, x, y, look.image, fs);
  }
}

ULONG TextFlags(const Look& look) {
  return DT_MNEMONIC | DT_VCENTER | (look.enabled ? 0 : DT_HALFTONE);
}

void PaintPush(HWND hwnd, HPS hps, const RECTL& bounds, const Look& look) {
  const LONG face =
      ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE);
  const LONG light = SysColor(SYSCLR_BUTTONLIGHT);
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  // r shrinks by one pel for each border drawn, so the 3D frame falls inside the default frame and
  // the content inside both.
  RECTL r = bounds;
  FillRect(hps, r, face);
  if (look.style & BS_DEFAULT) {
    FrameRect(hps, r, SysColor(SYSCLR_BUTTONDEFAULT));
    r = Inset(r, 1, 1);
  }
  if (!(look.style & BS_NOBORDER)) {
    // Swapping the light and dark edges makes the button look sunk while it is pressed.
    Frame3D(hps, r, look.hilite ? dark : light, look.hilite ? light : dark);
    r = Inset(r, 1, 1);
  }
  // Pressed content moves one pel right and one down; y grows upwards, so down means subtracting.
  RECTL text = look.hilite ? RECTL{r.xLeft + 1, r.yBottom - 1, r.xRight + 1, r.yTop - 1} : r;
  if (look.image != 0) {
    PaintImage(hps, text, look);
    // Based on r rather than on the shifted rectangle, so the focus frame stays put while the
    // button is pressed.
    if (look.focus) DottedFrame(hps, Inset(r, 2, 2), dark);
    return;
  }
  WinDrawText(hps, -1, look.text.c_str(), &text,
              ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT),
              face, DT_CENTER | TextFlags(look));
  if (look.focus) DottedFrame(hps, Inset(r, 2, 2), dark);
}

void Circle(HPS hps, POINTL center, LONG radius, LONG control) {
  // Equal axes and no shear make the arc a circle, and the multiplier of 1 below makes the radius
  // its size in pels.
  const ARCPARAMS arc{radius, radius, 0, 0};
  GpiSetArcParams(hps, &arc);
  GpiMove(hps, &center);
  GpiFullArc(hps, control, MAKEFIXED(1, 0));
}

// Check boxes and radio buttons: the mark at the left, the text beside it.
void PaintMark(HWND hwnd, HPS hps, const RECTL& bounds, const Look& look) {
  const LONG back =
      ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  const LONG inside = look.hilite ? SysColor(SYSCLR_BUTTONMIDDLE) : SysColor(SYSCLR_WINDOW);
  const LONG fore =
      ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  FillRect(hps, bounds, back);
  // In a button 20 high the box starts 4 above the bottom edge.
  const LONG y0 = bounds.yBottom + (bounds.yTop - bounds.yBottom - kBoxSize) / 2;
  const RECTL box{bounds.xLeft, y0, bounds.xLeft + kBoxSize, y0 + kBoxSize};
  if (IsRadio(look.style)) {
    const POINTL center{box.xLeft + kBoxSize / 2, box.yBottom + kBoxSize / 2};
    GpiSetColor(hps, inside);
    // The inside is filled first, so that the outline drawn over it stays whole.
    Circle(hps, center, kBoxSize / 2 - 1, DRO_FILL);
    GpiSetColor(hps, dark);
    Circle(hps, center, kBoxSize / 2 - 1, DRO_OUTLINE);
    if (look.check) {
      GpiSetColor(hps, fore);
      Circle(hps, center, kBoxSize / 4, DRO_FILL);
    }
  } else {
    FillRect(hps, box, inside);
    FrameRect(hps, box, dark);
    if (look.check == 2) {
      // The indeterminate state is a solid square, 6 by 6 within the 12 by 12 box.
      FillRect(hps, Inset(box, 3, 3), SysColor(SYSCLR_BUTTONDARK));
    } else if (look.check) {
      GpiSetColor(hps, fore);
      const POINTL mark[] = {{box.xLeft + 3, box.yBottom + 6},
                             {box.xLeft + 5, box.yBottom + 3},
                             {box.xLeft + 9, box.yBottom + 9}};
      GpiMove(hps, &mark[0]);
      // The line starts at the current position set by GpiMove, so only the two remaining points
      // are passed.
      GpiPolyLine(hps, 2, &mark[1]);
    }
  }
  RECTL text{box.xRight + 4, bounds.yBottom, bounds.xRight, bounds.yTop};
  WinDrawText(hps, -1, look.text.c_str(), &text, fore, back, DT_LEFT | TextFlags(look));
  if (look.focus) {
    RECTL extent = text;
    // DT_QUERYEXTENT measures without drawing and puts the text's rectangle in extent. The other
    // flags must match those of the drawing above, or the focus frame would not fit the text.
    WinDrawText(hps, -1, look.text.c_str(), &extent, fore, back,
                DT_LEFT | DT_QUERYEXTENT | TextFlags(look));
    DottedFrame(hps, Inset(extent, -1, -1), dark);
  }
}

// A user button is drawn by its owner (WM_CONTROL BN_PAINT).
void PaintUser(HWND hwnd, HPS hps, const Look& look) {
  ULONG state = (look.hilite ? BDS_HILITED : 0) | (look.enabled ? 0 : BDS_DISABLED) |
                ((look.style & BS_DEFAULT) ? BDS_DEFAULT : 0);
  // The state of the previous paint goes along as the old state, so the owner can see what
  // changed; it must be read before the next line overwrites it.
  USERBUTTON ub{hwnd, hps, state, Word(hwnd, kPaintState)};
  SetWord(hwnd, kPaintState, USHORT(state));
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner != NULLHANDLE)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), BN_PAINT),
               MPFROMP(&ub));
}

void Paint(HWND hwnd) {
  PaintScope paint(hwnd);
  if (paint.hps() == NULLHANDLE) return;
  // The values follow the order of Look's fields, so reordering one means reordering the other.
  // The picture is read for push-like buttons only.
  const Look look{StyleOf(hwnd),
                  Word(hwnd, kCheck),
                  Word(hwnd, kHilite) != 0,
                  WinQueryFocus(HWND_DESKTOP) == hwnd,
                  WinIsWindowEnabled(hwnd) != FALSE,
                  TextOf(hwnd),
                  IsPushLike(StyleOf(hwnd)) ? WinQueryWindowULong(hwnd, kImage) : 0};
  // Tested before IsPushLike, which is true for user buttons too.
  if (Primary(look.style) == BS_USERBUTTON) {
    PaintUser(hwnd, paint.hps(), look);
  } else if (IsPushLike(look.style)) {
    PaintPush(hwnd, paint.hps(), paint.bounds(), look);
  } else {
    PaintMark(hwnd, paint.hps(), paint.bounds(), look);
  }
}

bool HasImageStyle(ULONG style) { return (style & (BS_ICON | BS_MINIICON | BS_BITMAP)) != 0; }

// The image handle of BTNCDATA, when cb covers it.
ULONG ImageOfData(const BYTE* data, USHORT cb) {
  ULONG image = 0;
  constexpr size_t at = offsetof(BTNCDATA, hImage);
  // A data block too short to contain the whole field counts as having no image. The copy avoids
  // assuming that the data is aligned.
  if (cb >= at + sizeof image) std::memcpy(&image, data + at, sizeof image);
  return image;
}

ULONG LoadImage(ULONG style, ULONG id) {
  if (!(style & BS_BITMAP)) return WinLoadPointer(HWND_DESKTOP, CurrentDialogModule(), id);
  // Loading a bitmap needs a presentation space; the desktop's is borrowed just for the call. The
  // zero sizes keep the bitmap's own dimensions.
  HPS hps = WinGetPS(HWND_DESKTOP);
  const HBITMAP hbm = GpiLoadBitmap(hps, CurrentDialogModule(), id, 0, 0);
  WinReleasePS(hps);
  return hbm;
}

void FreeImage(HWND hwnd) {
  const ULONG image = WinQueryWindowULong(hwnd, kImage);
  if (image == 0 || !(Word(hwnd, kFlags) & kOwnsImage)) return;
  if (StyleOf(hwnd) & BS_BITMAP) {
    GpiDeleteBitmap(image);
  } else {
    WinDestroyPointer(image);
  }
  // With the word cleared, a second call finds no picture and cannot free the handle twice.
  WinSetWindowULong(hwnd, kImage, 0);
}

void Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  // BTNCDATA: the size, then the check and highlight states, then the image.
  const auto* data = static_cast<const BYTE*>(PVOIDFROMMP(mp1));
  USHORT cb = 0;
  if (data != nullptr) std::memcpy(&cb, data, sizeof cb);
  // Six bytes cover the size itself and the two states, 2 bytes each; with shorter or no data both
  // words keep their initial values.
  if (cb >= 6) {
    USHORT states[2];
    std::memcpy(states, data + 2, sizeof states);
    // A check state out of range starts as unchecked, whereas BM_SETCHECK turns one into 1.
    SetWord(hwnd, kCheck, states[0] <= 2 ? states[0] : 0);
    SetWord(hwnd, kHilite, states[1] ? 1 : 0);
  }
  const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  const ULONG style = cs != nullptr ? cs->flStyle : StyleOf(hwnd);
  if (!HasImageStyle(style)) return;
  // A picture given in the data goes before one named by the text, and nothing is loaded then.
  if (const ULONG given = data != nullptr ? ImageOfData(data, cb) : 0) {
    WinSetWindowULong(hwnd, kImage, given);
    return;
  }
  const ULONG id = cs != nullptr ? PictureResourceId(cs->pszText) : 0;
  // When the text names no resource or the load fails, the picture word stays 0 and PaintPush
  // draws the text instead.
  if (const ULONG loaded = id != 0 ? LoadImage(style, id) : 0) {
    WinSetWindowULong(hwnd, kImage, loaded);
    SetFlag(hwnd, kOwnsImage, true);
  }
}

}  // namespace

MRESULT ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kBmIsButton:
      return MRFROMLONG(TRUE);
    case WM_CREATE:
      Create(hwnd, mp1, mp2);
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      FreeImage(hwnd);
      break;
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    // The second press of two quick clicks arrives as a double click; treated as a plain press, it
    // is not lost.
    case WM_BUTTON1DBLCLK:
      return MouseDown(hwnd);
    case WM_BUTTON1UP:
      return MouseUp(hwnd, mp1);
    case WM_MOUSEMOVE:
      // Dragging off the button lifts the pressed look and dragging back restores it, showing
      // whether a release would click.
      if (Word(hwnd, kFlags) & kTracking) SetState(hwnd, kHilite, Inside(hwnd, mp1) ? 1 : 0);
      break;
    case WM_CHAR:
      if (SpaceKey(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      Redraw(hwnd);
      break;
    case WM_SETWINDOWPARAMS: {
      // The default processing runs first, so that the repaint finds the new text already stored.
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      Redraw(hwnd);
      return r;
    }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DialogCode(StyleOf(hwnd)));
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesMnemonic(TextOf(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    case BM_CLICK:
      Click(hwnd, false);
      return MRFROMLONG(0);
    case BM_SETCHECK: {
      const USHORT state = SHORT1FROMMP(mp1);
      // Values above 2 count as checked. The reply is the state before the change.
      return MRFROMSHORT(SetState(hwnd, kCheck, state <= 2 ? state : 1));
    }
    case BM_QUERYCHECK:
      return MRFROMSHORT(Word(hwnd, kCheck));
    case BM_QUERYCHECKINDEX:
      // Any radio button of the group can be asked, since the index is that of the whole group;
      // other buttons answer -1.
      return MRFROMLONG(IsRadio(StyleOf(hwnd)) ? CheckedIndex(hwnd) : -1);
    case BM_SETHILITE:
      return MRFROMSHORT(SetState(hwnd, kHilite, SHORT1FROMMP(mp1) ? 1 : 0));
    case BM_QUERYHILITE:
      return MRFROMSHORT(Word(hwnd, kHilite));
    case BM_SETDEFAULT: {
      const ULONG style = StyleOf(hwnd);
      if (!IsPushLike(style)) return MRFROMLONG(FALSE);
      // The mask limits the change to the BS_DEFAULT bit; the rest of the style stays.
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
      Redraw(hwnd);
      return MRFROMLONG(TRUE);
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
