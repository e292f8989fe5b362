// GUITIMER: a control without a face that notifies its owner with GUITN_TICK each time its
// interval has elapsed, while it is enabled; with GUITS_ONESHOT it stops after one tick.
#pragma once
#include "os2.h"

inline constexpr char GUITIMER_CLASS[] = "GUITIMER";
inline constexpr ULONG GUITIMER_CLASSSTYLE = CS_SYNCPAINT | CS_SIZEREDRAW;
inline constexpr ULONG GUITIMER_WINDOWWORDS = 24;
inline constexpr LONG GUITIMER_DATAOFFSET = 4;
inline constexpr LONG GUITIMER_STATEOFFSET = 20;

inline constexpr ULONG GUITS_ONESHOT = 0x0001;
inline constexpr USHORT GUITN_TICK = 0x100A;

// Properties of the class.
inline constexpr USHORT GUITIMERPROP_INTERVAL = 15;
inline constexpr USHORT GUITIMERPROP_ONESHOT = 16;
inline constexpr USHORT GUITIMERPROP_LASTTIME = 17;
inline constexpr USHORT GUITIMERPROP_VERSION = 18;

inline constexpr char GUITIMER_VERSION[] = "Version 1.20; Compiled at 16:51:27 on Apr 10 1995";

// Control data of a dialog template.
struct GuiTimerCtlData {
  ULONG cb;  // 8
  ULONG interval;
};
static_assert(sizeof(GuiTimerCtlData) == 8);

struct GuiTimerState {
  HAB anchorBlock = 0;
  HWND window = 0;
  ULONG lastTime = 0;  // milliseconds of the last start or tick
  ULONG interval = 0;
};

// The window procedure of GUITIMER.
MRESULT GuiTimerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
