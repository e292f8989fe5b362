// The slider class (WC_SLIDER): an arm that moves along a shaft over the positions of
// its primary scale, with ticks and scale texts at the positions, optional arrow buttons
// at one end and detents. The arm moves by dragging, by a click on the shaft (one
// position towards the pointer), by the buttons and by the arrow, Home and End keys.
// Arm positions in pels count from the home end of the range.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "control_paint.h"
#include "dialog.h"
#include "os2/pmctls.h"

namespace os2pm {

namespace {

// Keeps the arm's place as one number, pels from the home end, and derives the rest from it when
// needed. SliderWndProc hands a message to a handler, which fetches the shared SliderState, has
// Layout build a fresh Geometry from window size, style and state, and then draws with it or
// converts between window coordinates, pels and scale positions. Mouse, keys and
// SMA_SLIDERARMPOSITION change the arm through MoveArm, which repaints and tells the owner; a
// change of shaft, arm size or control data resets it silently. FitScale has to run before a tick
// size or text is indexed, because the number of positions depends on both data and style.
constexpr LONG kShaftBreadth = 8;
constexpr LONG kArmLength = 10;
constexpr LONG kArmBreadth = 16;
// Replaces the arm length in Layout while SLS_READONLY is set; the length in SliderState stays as
// it was. At 4 pels the arm is also below the 6 that Paint asks for before it draws the groove.
constexpr LONG kReadOnlyArmLength = 4;
constexpr LONG kMargin = 2;
constexpr LONG kTextGap = 1;

struct SliderState {
  SLDCDATA data{sizeof(SLDCDATA), 0, 0, 0, 0};
  LONG shaftBreadth = kShaftBreadth;
  bool shaftPlaced = false;  // SMA_SHAFTPOSITION was set
  POINTL shaftAt{0, 0};
  LONG armLength = kArmLength;
  LONG armBreadth = kArmBreadth;
  // MoveArm clamps this to 0..range. A change of geometry alters what a pel means, so SetInfo and
  // SetData first turn it into a scale position and afterwards back into pels.
  LONG armPel = 0;
  std::vector<USHORT> tickSizes;  // by position of the primary scale
  std::vector<std::string> texts;
  std::map<USHORT, LONG> detents;  // id: position in pels
  // The id the next detent gets. Ids are not reused after a removal; once 65535 has been given out
  // the counter wraps to 0, which SLM_ADDDETENT takes as exhausted and also returns as its failure
  // value.
  USHORT nextDetent = 1;
  bool tracking = false;
  LONG grip = 0;  // where the arm was taken, from its middle
};

// Null until WM_CREATE has stored the state. Callers keep the shared pointer in a local variable,
// so the state outlives a call to the owner even if the owner destroys the slider while it is
// being notified.
std::shared_ptr<SliderState> StateOf(HWND hwnd) { return ClassState<SliderState>(hwnd); }

bool Vertical(ULONG style) { return (style & SLS_VERTICAL) != 0; }
bool ScaleTwo(ULONG style) { return (style & SLS_PRIMARYSCALE2) != 0; }
// The home end lies at the right (or the top): positions count from the high end.
bool Reversed(ULONG style) { return (style & SLS_HOMERIGHT) != 0; }

LONG Positions(const SliderState& s, ULONG style) {
  return ScaleTwo(style) ? s.data.usScale2Increments : s.data.usScale1Increments;
}
LONG Spacing(const SliderState& s, ULONG style) {
  return ScaleTwo(style) ? s.data.usScale2Spacing : s.data.usScale1Spacing;
}

// Brings both vectors to the current number of positions, so that an index accepted by
// PositionParam is valid in them. New entries get no tick and no text; entries beyond a smaller
// count are lost and do not return when the count grows again.
void FitScale(SliderState& s, ULONG style) {
  const size_t n = size_t(Positions(s, style));
  s.tickSizes.resize(n, 0);
  s.texts.resize(n);
}

// The layout along the shaft ("along", the x of a horizontal slider) and across it.
struct Geometry {
  bool vertical = false;
  bool reversed = false;
  LONG length = 0;                       // of the window, along
  LONG breadth = 0;                      // across
  LONG shaftStart = 0, shaftLength = 0;  // along
  LONG shaftLow = 0;                     // across
  LONG shaftBreadth = 0;
  LONG armLength = 0, armBreadth = 0;
  LONG range = 0;  // pels the arm's middle travels
  bool buttons = false;
  LONG lowButton = 0, highButton = 0, buttonSize = 0;  // along starts
  LONG positions = 0;

  // Along coordinate of the arm's middle at a range position.
  LONG AlongOf(LONG pel) const {
    const LONG first = shaftStart + 1 + armLength / 2;
    return reversed ? first + range - pel : first + pel;
  }
  // The inverse of AlongOf: in the reversed case with first 8 and range 200, 148 gives 60 again.
  // Coordinates beyond the ends are clamped, so a drag past the shaft holds the arm at 0 or at
  // range.
  LONG PelOfAlong(LONG along) const {
    const LONG first = shaftStart + 1 + armLength / 2;
    return std::clamp(reversed ? first + range - along : along - first, LONG(0), range);
  }
  // Spreads the positions evenly over the range and rounds to whole pels: 4 positions over 100
  // pels lie at 0, 33, 67 and 100. The guard avoids a division by zero with a single position and
  // puts the arm at home when there is nothing to travel.
  LONG PelOfPosition(LONG i) const {
    if (positions <= 1 || range <= 0) return 0;
    return LONG(std::lround(double(i) * range / double(positions - 1)));
  }
  // The arm's position as a fraction of positions.
  double PositionOf(LONG pel) const {
    if (positions <= 1 || range <= 0) return 0;
    return double(pel) * double(positions - 1) / double(range);
  }
  // Takes corners as along and across pairs and swaps them for a vertical slider, so the other
  // methods need no case for direction. The high edges are exclusive, as Inside expects.
  RECTL Rect(LONG a0, LONG b0, LONG a1, LONG b1) const {
    return vertical ? RECTL{b0, a0, b1, a1} : RECTL{a0, b0, a1, b1};
  }
  POINTL Point(LONG a, LONG b) const { return vertical ? POINTL{b, a} : POINTL{a, b}; }
  RECTL Shaft() const {
    return Rect(shaftStart, shaftLow, shaftStart + shaftLength, shaftLow + shaftBreadth);
  }
  // The far edge is computed from the near edge plus the full length, not from the middle plus
  // half, so an odd length does not lose a pel. Across, the arm is centred on the shaft and may
  // stick out on both sides.
  RECTL Arm(LONG pel) const {
    const LONG mid = AlongOf(pel);
    const LONG across = shaftLow + shaftBreadth / 2 - armBreadth / 2;
    return Rect(mid - armLength / 2, across, mid - armLength / 2 + armLength, across + armBreadth);
  }
  RECTL Button(bool high) const {
    const LONG a = high ? highButton : lowButton;
    const LONG across = shaftLow + shaftBreadth / 2 - buttonSize / 2;
    return Rect(a, across, a + buttonSize, across + buttonSize);
  }
};

// The order matters: the buttons take their room first, the shaft gets what is left, an explicit
// shaft position then overrides the computed one, and the range comes last because it depends on
// the final shaft length. Along coordinates rise to the right or upwards, whatever end is home.
Geometry Layout(HWND hwnd, const SliderState& s, ULONG style) {
  Geometry g;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  g.vertical = Vertical(style);
  g.reversed = Reversed(style);
  g.length = g.vertical ? r.yTop : r.xRight;
  g.breadth = g.vertical ? r.xRight : r.yTop;
  g.positions = Positions(s, style);
  g.shaftBreadth = s.shaftBreadth;
  g.armLength = (style & SLS_READONLY) ? kReadOnlyArmLength : s.armLength;
  g.armBreadth = s.armBreadth;
  g.buttons = (style & (SLS_BUTTONSLEFT | SLS_BUTTONSRIGHT)) != 0;
  g.buttonSize = g.buttons ? std::max<LONG>(g.armBreadth, 12) : 0;
  LONG start = kMargin;
  LONG end = g.length - kMargin;
  // Both buttons sit together at one end, the low one first. With 16-pel buttons in a window 300
  // long, the left case puts them at 2 and 18 and starts the shaft at 36; the right case puts them
  // at 266 and 282 and ends the shaft at 264.
  if (g.buttons) {
    if (style & SLS_BUTTONSLEFT) {
      g.lowButton = start;
      g.highButton = start + g.buttonSize;
      start += 2 * g.buttonSize + kMargin;
    } else {
      g.highButton = end - g.buttonSize;
      g.lowButton = end - 2 * g.buttonSize;
      end -= 2 * g.buttonSize + kMargin;
    }
  }
  const LONG spacing = Spacing(s, style);
  g.shaftStart = start;
  // With a spacing given, the shaft is as long as the scale needs and ignores the window's size.
  // Spacing 20 with 11 positions and a 10-pel arm makes 212; taking off the border and the arm
  // again leaves a range of 200, exactly 20 pels per position. Without a spacing the shaft fills
  // the free room.
  g.shaftLength = spacing > 0 && g.positions > 1 ? spacing * (g.positions - 1) + g.armLength + 2
                                                 : std::max<LONG>(0, end - start);
  // The shaft keeps half of the arm's overhang from the window's edge, so that a wider arm still
  // fits. In a window 40 across, with a shaft of 8 and an arm of 16, the shaft starts at 28 and
  // the arm covers 24 to 40.
  if (style & SLS_TOP) {
    g.shaftLow =
        g.breadth - g.shaftBreadth - std::max<LONG>(kMargin, (g.armBreadth - g.shaftBreadth) / 2);
  } else if (style & SLS_BOTTOM) {
    g.shaftLow = std::max<LONG>(kMargin, (g.armBreadth - g.shaftBreadth) / 2);
  } else {
    g.shaftLow = (g.breadth - g.shaftBreadth) / 2;
  }
  // The stored point is in window x and y, so it is swapped here for a vertical slider. It moves
  // the shaft but leaves the length worked out above.
  if (s.shaftPlaced) {
    g.shaftStart = g.vertical ? s.shaftAt.y : s.shaftAt.x;
    g.shaftLow = g.vertical ? s.shaftAt.x : s.shaftAt.y;
  }
  g.range = std::max<LONG>(0, g.shaftLength - 2 - g.armLength);
  return g;
}

USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

// The send returns after the owner has handled it, so the owner may call back into the slider
// meanwhile. State has to be up to date before this is called.
void Notify(HWND hwnd, USHORT code, MPARAM mp2) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (owner != NULLHANDLE) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(IdOf(hwnd), code), mp2);
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Moves the arm; tells the owner with SLN_CHANGE (or SLN_SLIDERTRACK while dragging).
bool MoveArm(HWND hwnd, SliderState& s, const Geometry& g, LONG pel, USHORT code = SLN_CHANGE) {
  pel = std::clamp(pel, LONG(0), g.range);
  if (pel == s.armPel) return false;
  s.armPel = pel;
  Redraw(hwnd);
  Notify(hwnd, code, MPFROMLONG(pel));
  return true;
}

// One position up (towards the far end) or down, from where the arm is.
void Step(HWND hwnd, int direction) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return;
  const Geometry g = Layout(hwnd, *s, StyleOf(hwnd));
  if (g.positions <= 1) return;
  // An arm within a pel of a position counts as on it (pels are rounded).
  const double at = g.PositionOf(s->armPel);
  const double pel = double(g.positions - 1) / double(std::max<LONG>(g.range, 1));
  LONG next = direction > 0 ? LONG(std::floor(at + pel)) + 1 : LONG(std::ceil(at - pel)) - 1;
  next = std::clamp(next, LONG(0), g.positions - 1);
  MoveArm(hwnd, *s, g, g.PelOfPosition(next));
}

void MoveToPosition(HWND hwnd, LONG position) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return;
  const Geometry g = Layout(hwnd, *s, StyleOf(hwnd));
  MoveArm(hwnd, *s, g,
          g.PelOfPosition(std::clamp(position, LONG(0), std::max<LONG>(0, g.positions - 1))));
}

bool Inside(const RECTL& r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

MRESULT MouseDown(HWND hwnd, MPARAM mp1) {
  const auto s = StateOf(hwnd);
  const ULONG style = StyleOf(hwnd);
  if (s == nullptr || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  if (!(style & SLS_READONLY)) WinSetFocus(HWND_DESKTOP, hwnd);
  if (style & SLS_READONLY) return MRFROMLONG(TRUE);
  const LONG x = SHORT(SHORT1FROMMP(mp1));
  const LONG y = SHORT(SHORT2FROMMP(mp1));
  const Geometry g = Layout(hwnd, *s, style);
  const LONG along = g.vertical ? y : x;
  // Moving along the window: +1 is towards the high end; in positions it depends on home.
  const auto towards = [&g](int alongDirection) {
    return g.reversed ? -alongDirection : alongDirection;
  };
  if (g.buttons) {
    for (bool high : {false, true}) {
      if (Inside(g.Button(high), x, y)) {
        Step(hwnd, towards(high ? 1 : -1));
        return MRFROMLONG(TRUE);
      }
    }
  }
  const RECTL arm = g.Arm(s->armPel);
  if (Inside(arm, x, y)) {
    s->tracking = true;
    // Remembering the offset keeps the arm from jumping to the pointer. Taken at 71 with its
    // middle at 68, the grip is 3; moving the pointer to 91 then puts the middle at 88, the same
    // 20 pels on.
    s->grip = along - g.AlongOf(s->armPel);
    WinSetCapture(HWND_DESKTOP, hwnd);
    return MRFROMLONG(TRUE);
  }
  if (along >= g.shaftStart && along < g.shaftStart + g.shaftLength)
    Step(hwnd, towards(along > g.AlongOf(s->armPel) ? 1 : -1));
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || !s->tracking) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const Geometry g = Layout(hwnd, *s, StyleOf(hwnd));
  // The signed conversion matters because the mouse is captured during a drag, so the pointer may
  // be left of or below the window and its coordinates negative.
  const LONG along = g.vertical ? SHORT(SHORT2FROMMP(mp1)) : SHORT(SHORT1FROMMP(mp1));
  MoveArm(hwnd, *s, g, g.PelOfAlong(along - s->grip), SLN_SLIDERTRACK);
  return MRFROMLONG(TRUE);
}

MRESULT MouseUp(HWND hwnd) {
  const auto s = StateOf(hwnd);
  if (s == nullptr || !s->tracking) return MRFROMLONG(TRUE);
  s->tracking = false;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  const ULONG style = StyleOf(hwnd);
  const Geometry g = Layout(hwnd, *s, style);
  LONG pel = s->armPel;
  // Snapping happens on release, so the arm follows the pointer freely during the drag. With 11
  // positions over 200 pels, pel 67 is position 3.35 and goes back to 3, at pel 60.
  if (style & SLS_SNAPTOINCREMENT) pel = g.PelOfPosition(LONG(std::lround(g.PositionOf(pel))));
  // The drag reported SLN_SLIDERTRACK, so its end has to be reported with SLN_CHANGE. MoveArm does
  // that when snapping moved the arm; otherwise it is sent here, even after a click that did not
  // move the arm.
  if (!MoveArm(hwnd, *s, g, pel)) Notify(hwnd, SLN_CHANGE, MPFROMLONG(s->armPel));
  return MRFROMLONG(TRUE);
}

// Returns whether the key was used; the window procedure passes the others on to the default
// handling. Home and End need no reversal because positions already count from home, whereas
// arrows name a direction in the window and are turned round for a reversed slider.
bool Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const ULONG style = StyleOf(hwnd);
  if (!(fs & KC_VIRTUALKEY) || (fs & (KC_ALT | KC_CTRL)) || (style & SLS_READONLY)) return false;
  const USHORT vk = SHORT2FROMMP(mp2);
  const bool vertical = Vertical(style);
  int along = 0;
  if (vk == (vertical ? VK_UP : VK_RIGHT)) along = 1;
  if (vk == (vertical ? VK_DOWN : VK_LEFT)) along = -1;
  if (along == 0 && vk != VK_HOME && vk != VK_END) return false;
  // The release of a key the slider handles is swallowed without a move, so one press and release
  // makes one step.
  if (fs & KC_KEYUP) return true;
  if (along != 0) {
    Step(hwnd, Reversed(style) ? -along : along);
  } else {
    const auto s = StateOf(hwnd);
    MoveToPosition(hwnd, vk == VK_HOME ? 0 : (s ? Positions(*s, style) - 1 : 0));
  }
  return true;
}

void PaintScale(HPS hps, const SliderState& s, const Geometry& g, ULONG style, LONG fore,
                LONG back) {
  // Scale 1 lies above (right of) the shaft, scale 2 below (left of) it.
  const bool high = !ScaleTwo(style);
  // The first pel outside the shaft on the scale's side. For a shaft from 16 to 24 it is 24 above
  // or 15 below; a tick of 5 then runs from 25 to 29, or from 14 to 10, leaving one pel free next
  // to the shaft.
  const LONG edge = high ? g.shaftLow + g.shaftBreadth : g.shaftLow - 1;
  const LONG sign = high ? 1 : -1;
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  const LONG textHeight = std::max<LONG>(fm.lMaxBaselineExt, 1);
  GpiSetColor(hps, fore);
  // The second bound is needed because painting does not call FitScale, so the vectors may be
  // shorter than the current number of positions.
  for (LONG i = 0; i < g.positions && size_t(i) < s.tickSizes.size(); ++i) {
    const LONG a = g.AlongOf(g.PelOfPosition(i));
    const LONG tick = s.tickSizes[size_t(i)];
    if (tick > 0) {
      const POINTL from = g.Point(a, edge + sign);
      const POINTL to = g.Point(a, edge + sign * tick);
      GpiMove(hps, &from);
      GpiLine(hps, &to);
    }
    const std::string& text = s.texts[size_t(i)];
    if (text.empty()) continue;
    // Leaves one free pel after the tick: with edge 24 and a tick of 5, which ends at 29, the text
    // starts at 31. Below the shaft this is the text's highest pel, hence the near + 1 as
    // exclusive upper edge of those boxes.
    const LONG near = edge + sign * (tick + kTextGap + 1);
    RECTL box;
    if (g.vertical) {
      box = high ? RECTL{near, a - textHeight / 2, g.breadth, a + textHeight - textHeight / 2}
                 : RECTL{0, a - textHeight / 2, near + 1, a + textHeight - textHeight / 2};
      WinDrawText(hps, -1, text.c_str(), &box, fore, back,
                  (high ? DT_LEFT : DT_RIGHT) | DT_VCENTER);
    } else {
      const LONG half = g.length;  // wide enough for any scale text, centred on the tick
      box = high ? RECTL{a - half, near, a + half + 1, near + textHeight}
                 : RECTL{a - half, near + 1 - textHeight, a + half + 1, near + 1};
      // Texts at the ends are moved inside the window rather than cut.
      RECTL extent = box;
      WinDrawText(hps, -1, text.c_str(), &extent, fore, back,
                  DT_CENTER | DT_VCENTER | DT_QUERYEXTENT);
      const LONG shift = extent.xLeft < 0           ? -extent.xLeft
                         : extent.xRight > g.length ? g.length - extent.xRight
                                                    : 0;
      box.xLeft += shift;
      box.xRight += shift;
      WinDrawText(hps, -1, text.c_str(), &box, fore, back, DT_CENTER | DT_VCENTER);
    }
  }
}

void Paint(HWND hwnd) {
  PaintScope paint(hwnd);
  const HPS hps = paint.hps();
  if (hps == NULLHANDLE) return;
  const auto s = StateOf(hwnd);
  const ULONG style = StyleOf(hwnd);
  const LONG back =
      ControlColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  // Filled before the state is checked, so a window without state still gets its background. What
  // follows is drawn from back to front, with the arm after shaft, ribbon and scale because it
  // lies over them.
  FillRect(hps, paint.bounds(), back);
  if (s == nullptr) return;
  const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
  const LONG fore =
      enabled ? ControlColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT)
              : SysColor(SYSCLR_BUTTONDARK);
  const LONG light = SysColor(SYSCLR_BUTTONLIGHT);
  const LONG dark = SysColor(SYSCLR_BUTTONDARK);
  const Geometry g = Layout(hwnd, *s, style);
  const RECTL shaft = g.Shaft();
  FillRect(hps, shaft, SysColor(SYSCLR_BUTTONMIDDLE));
  Frame3D(hps, shaft, dark, light);
  if (style & SLS_RIBBONSTRIP) {
    const LONG home = g.AlongOf(0);
    const LONG arm = g.AlongOf(s->armPel);
    // The minimum and maximum are needed because on a reversed slider the arm lies on the low side
    // of home. The inset of 2 keeps the ribbon off the shaft's frame.
    const RECTL ribbon = g.Rect(std::min(home, arm), g.shaftLow + 2, std::max(home, arm) + 1,
                                g.shaftLow + g.shaftBreadth - 2);
    FillRect(hps, ribbon, SysColor(SYSCLR_HILITEBACKGROUND));
  }
  PaintScale(hps, *s, g, style, fore, back);
  for (const auto& [id, pel] : s->detents) {
    // Detents keep the pels they were added with, so one beyond a range that has since shrunk is
    // drawn at the end.
    const LONG a = g.AlongOf(std::clamp(pel, LONG(0), g.range));
    const POINTL from = g.Point(a, g.shaftLow - 2);
    const POINTL to = g.Point(a, g.shaftLow - 5);
    GpiSetColor(hps, fore);
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  if (g.buttons) {
    ArrowButton(hps, g.Button(false), g.vertical ? ArrowDirection::Down : ArrowDirection::Left,
                false, enabled);
    ArrowButton(hps, g.Button(true), g.vertical ? ArrowDirection::Up : ArrowDirection::Right, false,
                enabled);
  }
  const RECTL arm = g.Arm(s->armPel);
  FillRect(hps, arm, SysColor(SYSCLR_BUTTONMIDDLE));
  Frame3D(hps, arm, light, dark);
  if (!(style & SLS_READONLY) && g.armLength >= 6) {
    // The groove across the middle of the arm.
    const LONG mid = g.AlongOf(s->armPel);
    const LONG b0 = g.shaftLow + g.shaftBreadth / 2 - g.armBreadth / 2 + 2;
    const LONG b1 = b0 + g.armBreadth - 5;
    GpiSetColor(hps, dark);
    POINTL p0 = g.Point(mid - 1, b0), p1 = g.Point(mid - 1, b1);
    GpiMove(hps, &p0);
    GpiLine(hps, &p1);
    GpiSetColor(hps, light);
    p0 = g.Point(mid, b0);
    p1 = g.Point(mid, b1);
    GpiMove(hps, &p0);
    GpiLine(hps, &p1);
  }
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) DottedFrame(hps, paint.bounds(), fore);
}

// Shaft and arm settings change the state and fall through to the common end, which puts the arm
// back on its position; setting the arm itself returns early through MoveArm and so notifies the
// owner. Rejected values return before anything is changed.
MRESULT SetInfo(HWND hwnd, USHORT attribute, USHORT options, MPARAM value) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(FALSE);
  const ULONG style = StyleOf(hwnd);
  const USHORT low = SHORT1FROMMP(value);
  const USHORT high = SHORT2FROMMP(value);
  // Taken before the switch, because the old pel can be turned into a position only with the old
  // geometry.
  const double before = Layout(hwnd, *s, style).PositionOf(s->armPel);
  switch (attribute) {
    case SMA_SHAFTDIMENSIONS:
      if (low == 0) return MRFROMLONG(FALSE);
      s->shaftBreadth = low;
      break;
    case SMA_SHAFTPOSITION:
      s->shaftPlaced = true;
      s->shaftAt = {SHORT(low), SHORT(high)};
      break;
    case SMA_SLIDERARMDIMENSIONS:
      if (low == 0 || high == 0) return MRFROMLONG(FALSE);
      s->armLength = low;
      s->armBreadth = high;
      break;
    case SMA_SLIDERARMPOSITION: {
      const Geometry g = Layout(hwnd, *s, style);
      LONG pel = 0;
      if (options == SMA_INCREMENTVALUE) {
        // The lower limit of 1 lets position 0, the home end, be set even on a slider without
        // positions.
        if (low >= std::max<LONG>(1, g.positions)) return MRFROMLONG(FALSE);
        pel = g.PelOfPosition(low);
      } else if (options == SMA_RANGEVALUE) {
        if (SHORT(low) < 0 || SHORT(low) > g.range) return MRFROMLONG(FALSE);
        pel = SHORT(low);
      } else {
        return MRFROMLONG(FALSE);
      }
      MoveArm(hwnd, *s, g, pel);
      return MRFROMLONG(TRUE);
    }
    default:
      return MRFROMLONG(FALSE);
  }
  // A new geometry keeps the arm on the same position.
  s->armPel = Layout(hwnd, *s, style).PelOfPosition(LONG(std::lround(before)));
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT QueryInfo(HWND hwnd, USHORT attribute, USHORT options) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
  const Geometry g = Layout(hwnd, *s, StyleOf(hwnd));
  const RECTL shaft = g.Shaft();
  switch (attribute) {
    case SMA_SHAFTDIMENSIONS:
      return MRFROMLONG(MAKELONG(g.shaftLength, g.shaftBreadth));
    case SMA_SHAFTPOSITION:
      return MRFROMLONG(MAKELONG(shaft.xLeft, shaft.yBottom));
    case SMA_SLIDERARMDIMENSIONS:
      return MRFROMLONG(MAKELONG(g.armLength, g.armBreadth));
    case SMA_SLIDERARMPOSITION:
      if (options == SMA_INCREMENTVALUE) return MRFROMLONG(std::lround(g.PositionOf(s->armPel)));
      // Two values in one answer: the arm's pel in the low word and the range in the high word, so
      // the caller can work out a proportion.
      if (options == SMA_RANGEVALUE) return MRFROMLONG(MAKELONG(s->armPel, g.range));
      return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
    default:
      return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
  }
}

// A position of the primary scale, or -1.
LONG PositionParam(HWND hwnd, const SliderState& s, USHORT position) {
  return position < Positions(s, StyleOf(hwnd)) ? LONG(position) : -1;
}

MRESULT SetTickSize(HWND hwnd, USHORT position, USHORT size) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(FALSE);
  FitScale(*s, StyleOf(hwnd));
  // This value stands for the whole scale and is no index, so it is tested before the range check,
  // which could refuse it.
  if (position == SMA_SETALLTICKS) {
    std::fill(s->tickSizes.begin(), s->tickSizes.end(), size);
  } else if (const LONG i = PositionParam(hwnd, *s, position); i >= 0) {
    s->tickSizes[size_t(i)] = size;
  } else {
    return MRFROMLONG(FALSE);
  }
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT SetScaleText(HWND hwnd, USHORT position, PCSZ text) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(FALSE);
  FitScale(*s, StyleOf(hwnd));
  const LONG i = PositionParam(hwnd, *s, position);
  if (i < 0) return MRFROMLONG(FALSE);
  s->texts[size_t(i)] = text != nullptr ? text : "";
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT QueryScaleText(HWND hwnd, USHORT position, USHORT size, PCHAR buffer) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
  FitScale(*s, StyleOf(hwnd));
  const LONG i = PositionParam(hwnd, *s, position);
  if (i < 0) return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
  const std::string& text = s->texts[size_t(i)];
  // Without a buffer the answer is the full length, so a caller can ask first and allocate one
  // more byte for the terminator. With a buffer it is the number of characters copied: "Medium"
  // into 5 bytes stores "Medi" and gives 4.
  if (buffer == nullptr || size == 0) return MRFROMLONG(LONG(text.size()));
  const size_t n = std::min<size_t>(text.size(), size - 1u);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return MRFROMLONG(LONG(n));
}

// Keeps the arm on its scale position across the change and does not notify the owner. Unlike in
// SetInfo the number of positions may shrink here, hence the clamp: an arm on position 8 of 11
// ends on position 4 when only 5 remain.
void SetData(HWND hwnd, SliderState& s, const SLDCDATA& data) {
  const ULONG style = StyleOf(hwnd);
  const double at = Layout(hwnd, s, style).PositionOf(s.armPel);
  s.data = data;
  s.data.cbSize = sizeof(SLDCDATA);
  FitScale(s, style);
  const Geometry g = Layout(hwnd, s, style);
  s.armPel = g.PelOfPosition(
      std::clamp(LONG(std::lround(at)), LONG(0), std::max<LONG>(0, g.positions - 1)));
  Redraw(hwnd);
}

MRESULT WindowParams(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  const auto s = StateOf(hwnd);
  // The default handling runs first and deals with the other window parameters; the code below
  // adds the control data, and its answer replaces the default one when that data cannot be
  // exchanged.
  const MRESULT answer = WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (wp == nullptr || s == nullptr) return answer;
  if (msg == WM_QUERYWINDOWPARAMS) {
    if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = sizeof(SLDCDATA);
    if (wp->fsStatus & WPM_CTLDATA) {
      if (wp->pCtlData == nullptr) return MRFROMLONG(FALSE);
      // A smaller buffer gets as much as fits, and cbCtlData reports how much that was. Setting is
      // stricter and demands the whole structure.
      const size_t n = std::min<size_t>(wp->cbCtlData, sizeof(SLDCDATA));
      std::memcpy(wp->pCtlData, &s->data, n);
      wp->cbCtlData = ULONG(n);
    }
    return answer;
  }
  if (wp->fsStatus & WPM_CTLDATA) {
    if (wp->pCtlData == nullptr || wp->cbCtlData < sizeof(SLDCDATA)) return MRFROMLONG(FALSE);
    SLDCDATA data;
    std::memcpy(&data, wp->pCtlData, sizeof data);
    SetData(hwnd, *s, data);
  }
  return answer;
}

MRESULT Create(HWND hwnd, const SLDCDATA* data) {
  auto state = std::make_shared<SliderState>();
  {
    // The mutex is not recursive, so nothing that locks it, as WinSendMsg does, may be called
    // inside this block. Answering TRUE to WM_CREATE makes the creation of the window fail.
    std::lock_guard lock(K().mutex);
    Window* w = FindWindow(hwnd);
    if (w == nullptr) return MRFROMLONG(TRUE);
    w->classState = state;
  }
  // Data that is absent or declares too small a size is ignored, which leaves a slider with no
  // positions and the arm at home.
  if (data != nullptr && data->cbSize >= sizeof(SLDCDATA)) {
    SLDCDATA copy;
    std::memcpy(&copy, data, sizeof copy);
    state->data = copy;
    state->data.cbSize = sizeof(SLDCDATA);
  }
  FitScale(*state, StyleOf(hwnd));
  return MRFROMLONG(FALSE);
}

MRESULT Detent(HWND hwnd, ULONG msg, MPARAM mp1) {
  const auto s = StateOf(hwnd);
  if (s == nullptr) return MRFROMLONG(msg == SLM_QUERYDETENTPOS ? SLDERR_INVALID_PARAMETERS : 0);
  const USHORT param = SHORT1FROMMP(mp1);
  switch (msg) {
    case SLM_ADDDETENT: {
      const Geometry g = Layout(hwnd, *s, StyleOf(hwnd));
      // A detent may be at any pel of the current range, not just on a scale position. The answer
      // 0 means failure, which is unambiguous because ids start at 1.
      if (SHORT(param) < 0 || SHORT(param) > g.range || s->nextDetent == 0) return MRFROMLONG(0);
      const USHORT id = s->nextDetent++;
      s->detents[id] = SHORT(param);
      Redraw(hwnd);
      return MRFROMLONG(id);
    }
    case SLM_QUERYDETENTPOS: {
      const auto it = s->detents.find(param);
      return MRFROMLONG(it == s->detents.end() ? SLDERR_INVALID_PARAMETERS : it->second);
    }
    default: {
      const bool removed = s->detents.erase(param) != 0;
      if (removed) Redraw(hwnd);
      return MRFROMLONG(removed);
    }
  }
}

}  // namespace

MRESULT SliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, static_cast<const SLDCDATA*>(PVOIDFROMMP(mp1)));
    case WM_PAINT:
      Paint(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return MouseDown(hwnd, mp1);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      return MouseUp(hwnd);
    case WM_CHAR:
      if (Key(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SETFOCUS:
      // The dotted focus frame is part of Paint, so both gaining and losing the focus need a
      // repaint.
      Redraw(hwnd);
      Notify(hwnd, SHORT1FROMMP(mp2) ? SLN_SETFOCUS : SLN_KILLFOCUS, MPFROMHWND(hwnd));
      return MRFROMLONG(0);
    case WM_SIZE:
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      Redraw(hwnd);
      break;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return WindowParams(hwnd, msg, mp1, mp2);
    case SLM_SETSLIDERINFO:
      return SetInfo(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
    case SLM_QUERYSLIDERINFO:
      return QueryInfo(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case SLM_SETTICKSIZE:
      return SetTickSize(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case SLM_QUERYTICKSIZE: {
      const auto s = StateOf(hwnd);
      if (s == nullptr) return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
      FitScale(*s, StyleOf(hwnd));
      const LONG i = PositionParam(hwnd, *s, SHORT1FROMMP(mp1));
      return MRFROMLONG(i < 0 ? SLDERR_INVALID_PARAMETERS : s->tickSizes[size_t(i)]);
    }
    case SLM_QUERYTICKPOS: {
      const auto s = StateOf(hwnd);
      if (s == nullptr) return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
      const LONG i = PositionParam(hwnd, *s, SHORT1FROMMP(mp1));
      if (i < 0) return MRFROMLONG(SLDERR_INVALID_PARAMETERS);
      const Geometry g = Layout(hwnd, *s, StyleOf(hwnd));
      // The point is on the middle line of the shaft, not at the tick's end, and is in window
      // coordinates with x in the low word.
      const POINTL p = g.Point(g.AlongOf(g.PelOfPosition(i)), g.shaftLow + g.shaftBreadth / 2);
      return MRFROMLONG(MAKELONG(p.x, p.y));
    }
    case SLM_SETSCALETEXT:
      return SetScaleText(hwnd, SHORT1FROMMP(mp1), static_cast<PCSZ>(PVOIDFROMMP(mp2)));
    case SLM_QUERYSCALETEXT:
      return QueryScaleText(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1),
                            static_cast<PCHAR>(PVOIDFROMMP(mp2)));
    case SLM_ADDDETENT:
    case SLM_QUERYDETENTPOS:
    case SLM_REMOVEDETENT:
      return Detent(hwnd, msg, mp1);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2pm
