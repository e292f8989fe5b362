// The pels a window shows on the screen, read through the window's presentation space in
// RGB: one pel, and how many of one colour its area holds.
#pragma once
#include "os2.h"

namespace testsupport {

inline LONG PelAt(HWND window, LONG x, LONG y) {
  const HPS hps = WinGetPS(window);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  POINTL p{x, y};
  const LONG rgb = GpiQueryPel(hps, &p);
  WinReleasePS(hps);
  return rgb;
}

inline LONG CountPels(HWND window, LONG rgb) {
  const HPS hps = WinGetPS(window);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r{};
  WinQueryWindowRect(window, &r);
  LONG n = 0;
  for (LONG y = r.yBottom; y < r.yTop; ++y)
    for (LONG x = r.xLeft; x < r.xRight; ++x) {
      POINTL p{x, y};
      n += GpiQueryPel(hps, &p) == rgb;
    }
  WinReleasePS(hps);
  return n;
}

}  // namespace testsupport
