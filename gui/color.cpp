// The colour statements that event procedures call on bound control references. A
// multi-line entry keeps its colours as colour indexes of its own; every other control
// keeps them as presentation parameters of its client window.
#include <cstring>

#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

// Sets and reads the colours of a control, with -1 standing for "no colour set" in both
// directions. GuiSetColor and GuiGetColor first look at the reference's kind: a multi-line entry
// is sent messages at its window, while other controls have a presentation parameter set, removed
// or queried at their client window. A null window handle makes setting do nothing and reading
// answer -1.
constexpr LONG kDefaultColor = -1;

bool IsMle(const GuiWindowRef& control) noexcept {
  return std::strcmp(control.kind, "Multi-Line Entry") == 0;
}

void SetMleColor(HWND window, ULONG attribute, LONG color) noexcept {
  ULONG setter = 0;
  LONG fallback = 0;
  if (attribute == PP_FOREGROUNDCOLOR) {
    setter = MLM_SETTEXTCOLOR;
    fallback = SYSCLR_WINDOWTEXT;
  } else if (attribute == PP_BACKGROUNDCOLOR) {
    setter = MLM_SETBACKCOLOR;
    fallback = SYSCLR_ENTRYFIELD;
  } else {
    return;
  }
  // Setting -1 puts the system colour back: for the background, MLM_SETBACKCOLOR is sent with
  // SYSCLR_ENTRYFIELD, which MleColor later reads as -1 again.
  const LONG index = color == kDefaultColor ? fallback : GuiColorIndexIn(window, color);
  WinSendMsg(window, setter, MPFROMLONG(index), MPVOID);
}

LONG MleColor(HWND window, ULONG attribute) noexcept {
  ULONG query = 0;
  if (attribute == PP_FOREGROUNDCOLOR)
    query = MLM_QUERYTEXTCOLOR;
  else if (attribute == PP_BACKGROUNDCOLOR)
    query = MLM_QUERYBACKCOLOR;
  else
    return kDefaultColor;
  const LONG index = LONGFROMMR(WinSendMsg(window, query, MPVOID, MPVOID));
  // The standard colours count as no colour set.
  if (index == kDefaultColor || index == SYSCLR_WINDOWTEXT || index == SYSCLR_ENTRYFIELD)
    return kDefaultColor;
  return GuiRgbOfIndexIn(window, index);
}

}  // namespace

void GuiSetColor(const GuiWindowRef& control, ULONG attribute, LONG color) noexcept {
  if (IsMle(control)) {
    if (control.window != NULLHANDLE) SetMleColor(control.window, attribute, color);
    return;
  }
  const HWND client = control.client;
  if (client == NULLHANDLE) return;
  if (color == kDefaultColor) {
    WinRemovePresParam(client, attribute);
    return;
  }
  // Only a background is replaced by the colour that GuiNearestColorIn answers, so GuiGetColor may
  // read back a value other than the one set.
  if (attribute == PP_BACKGROUNDCOLOR) color = GuiNearestColorIn(client, color);
  WinSetPresParam(client, attribute, sizeof color, &color);
}

LONG GuiGetColor(const GuiWindowRef& control, ULONG attribute) noexcept {
  if (IsMle(control))
    return control.window != NULLHANDLE ? MleColor(control.window, attribute) : kDefaultColor;
  // The query runs without a flag against inheritance, so a colour set on an owner window can be
  // the answer.
  LONG value = 0;
  ULONG found = 0;
  if (control.client == NULLHANDLE ||
      WinQueryPresParam(control.client, attribute, 0, &found, sizeof value, &value, 0) == 0 ||
      found != attribute)
    return kDefaultColor;
  return value;
}

LONG GuiSysColor(LONG index) noexcept { return WinQuerySysColor(HWND_DESKTOP, index, 0); }
