// The system menu and min/max controls of a frame: windows of the menu class whose
// procedure is replaced by the one here. They draw their buttons and post the frame
// WM_SYSCOMMAND when one is clicked; the system menu closes the frame on a double click.
// Messages they do not handle go on to the menu class.
#include <algorithm>

#include "frame.h"

namespace os2pm::frame {

namespace {

enum class Strip : USHORT { SysMenu = 1, MinMax = 2 };

// kQwsPressed holds the strip in the high byte and the button index + 1 in the low byte.
USHORT PressedValue(Strip strip, size_t index) {
  return static_cast<USHORT>((static_cast<USHORT>(strip) << 8) | (index + 1));
}

HWND FrameOf(HWND control) { return WinQueryWindow(control, QW_PARENT); }

std::vector<USHORT> CommandsOf(HWND control, Strip strip) {
  if (strip == Strip::SysMenu) return {SC_CLOSE};
  return MinMaxCommands(FrameOf(control));
}

// The index of the button under x (window coordinates), or -1.
int ButtonAt(HWND control, size_t count, LONG x, LONG y) {
  RECTL r{};
  WinQueryWindowRect(control, &r);
  if (count == 0 || x < r.xLeft || x >= r.xRight || y < r.yBottom || y >= r.yTop) return -1;
  const LONG width = std::max<LONG>(1, r.xRight / static_cast<LONG>(count));
  return std::min(static_cast<int>(x / width), static_cast<int>(count) - 1);
}

int PressedIndex(HWND control, Strip strip) {
  const USHORT value = WinQueryWindowUShort(FrameOf(control), kQwsPressed);
  if ((value >> 8) != static_cast<USHORT>(strip)) return -1;
  return static_cast<int>(value & 0xFF) - 1;
}

void SetPressed(HWND control, USHORT value) {
  WinSetWindowUShort(FrameOf(control), kQwsPressed, value);
  WinInvalidateRect(control, nullptr, FALSE);
}

void PostSysCommand(HWND control, USHORT command) {
  WinPostMsg(FrameOf(control), WM_SYSCOMMAND, MPFROMSHORT(command),
             MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

// A box outline of one pel.
void Outline(HPS hps, const RECTL& r, LONG rgb) { Edges(hps, r, 1, rgb, rgb); }

RECTL Centered(const RECTL& cell, LONG cx, LONG cy, LONG dy = 0) {
  const LONG x = (cell.xLeft + cell.xRight - cx) / 2;
  const LONG y = (cell.yBottom + cell.yTop - cy) / 2 + dy;
  return RECTL{x, y, x + cx, y + cy};
}

void DrawCross(HPS hps, const RECTL& box, LONG rgb) {
  GpiSetColor(hps, rgb);
  const POINTL corners[4] = {{box.xLeft, box.yBottom},
                             {box.xRight - 1, box.yTop - 1},
                             {box.xLeft, box.yTop - 1},
                             {box.xRight - 1, box.yBottom}};
  for (int i = 0; i < 4; i += 2) {
    GpiMove(hps, &corners[i]);
    GpiLine(hps, &corners[i + 1]);
  }
}

void DrawGlyph(HPS hps, const RECTL& cell, Strip strip, USHORT command, LONG rgb) {
  const LONG size =
      std::max<LONG>(4, std::min(cell.xRight - cell.xLeft, cell.yTop - cell.yBottom) / 2);
  if (strip == Strip::SysMenu) {
    Fill(hps, Centered(cell, size, std::max<LONG>(2, size / 4)), rgb);
    return;
  }
  switch (command) {
    case SC_MINIMIZE:
      Outline(hps, Centered(cell, size / 2, size / 2, -size / 4), rgb);
      break;
    case SC_HIDE:
      Fill(hps, Centered(cell, size, 2, -size / 2), rgb);
      break;
    case SC_MAXIMIZE:
      Outline(hps, Centered(cell, size, size), rgb);
      break;
    case SC_RESTORE: {
      const RECTL back = Centered(cell, size * 3 / 4, size * 3 / 4, size / 8);
      Outline(hps, RECTL{back.xLeft + size / 4, back.yBottom, back.xRight + size / 4, back.yTop},
              rgb);
      Outline(hps, RECTL{back.xLeft, back.yBottom - size / 4, back.xRight, back.yTop - size / 4},
              rgb);
      break;
    }
    case SC_CLOSE:
      DrawCross(hps, Centered(cell, size, size), rgb);
      break;
  }
}

void PaintStrip(HWND control, Strip strip) {
  RECTL update{};
  HPS hps = WinBeginPaint(control, NULLHANDLE, &update);
  if (!hps) return;
  UseRgb(hps);
  RECTL r{};
  WinQueryWindowRect(control, &r);
  const std::vector<USHORT> commands = CommandsOf(control, strip);
  const int pressed = PressedIndex(control, strip);
  const LONG count = static_cast<LONG>(commands.size());
  const LONG light = SysRgb(SYSCLR_BUTTONLIGHT), dark = SysRgb(SYSCLR_BUTTONDARK);
  for (LONG i = 0; i < count; ++i) {
    const LONG width = r.xRight / count;
    const RECTL cell{i * width, 0, i == count - 1 ? r.xRight : (i + 1) * width, r.yTop};
    Fill(hps, cell, SysRgb(SYSCLR_BUTTONMIDDLE));
    if (i == pressed)
      Edges(hps, cell, 1, dark, light);
    else
      Edges(hps, cell, 1, light, dark);
    DrawGlyph(hps, cell, strip, commands[i], SysRgb(SYSCLR_MENUTEXT));
  }
  WinEndPaint(hps);
}

MRESULT StripProc(Strip strip, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  switch (msg) {
    case WM_PAINT:
      PaintStrip(hwnd, strip);
      return MRFROMLONG(0);
    case WM_BUTTON1DBLCLK:
      if (strip == Strip::SysMenu) {
        PostSysCommand(hwnd, SC_CLOSE);
        return MRFROMLONG(TRUE);
      }
      [[fallthrough]];
    case WM_BUTTON1DOWN: {
      const int index = ButtonAt(hwnd, CommandsOf(hwnd, strip).size(), x, y);
      if (index >= 0) {
        WinSetCapture(HWND_DESKTOP, hwnd);
        SetPressed(hwnd, PressedValue(strip, static_cast<size_t>(index)));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP: {
      const int pressed = PressedIndex(hwnd, strip);
      if (pressed < 0) return MRFROMLONG(TRUE);
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      SetPressed(hwnd, 0);
      const std::vector<USHORT> commands = CommandsOf(hwnd, strip);
      if (strip == Strip::MinMax && ButtonAt(hwnd, commands.size(), x, y) == pressed)
        PostSysCommand(hwnd, commands[static_cast<size_t>(pressed)]);
      return MRFROMLONG(TRUE);
    }
    default:
      break;
  }
  CLASSINFO info{};
  if (WinQueryClassInfo(NULLHANDLE, WC_MENU, &info) && info.pfnWindowProc)
    return info.pfnWindowProc(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT SysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return StripProc(Strip::SysMenu, hwnd, msg, mp1, mp2);
}

MRESULT MinMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return StripProc(Strip::MinMax, hwnd, msg, mp1, mp2);
}

HWND CreateStrip(HWND frame, ULONG id, PFNWP proc) {
  HWND hwnd = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, id,
                              nullptr, nullptr);
  if (hwnd) WinSubclassWindow(hwnd, proc);
  return hwnd;
}

}  // namespace

HWND CreateSysMenu(HWND frame) { return CreateStrip(frame, FID_SYSMENU, SysMenuProc); }

HWND CreateMinMax(HWND frame) { return CreateStrip(frame, FID_MINMAX, MinMaxProc); }

std::vector<USHORT> MinMaxCommands(HWND frame) {
  const ULONG fcf = WinQueryWindowULong(frame, kQwlCreateFlags);
  const bool maximized = (WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED) != 0;
  const USHORT maxCommand = maximized ? SC_RESTORE : SC_MAXIMIZE;
  std::vector<USHORT> commands;
  if (fcf & FCF_HIDEBUTTON)
    commands.push_back(SC_HIDE);
  else if (fcf & FCF_MINBUTTON)
    commands.push_back(SC_MINIMIZE);
  if (fcf & FCF_MAXBUTTON) commands.push_back(maxCommand);
  if (fcf & FCF_CLOSEBUTTON) commands.push_back(SC_CLOSE);
  // A min/max control the frame did not make itself has the two classic buttons.
  if (commands.empty()) commands = {SC_MINIMIZE, maxCommand};
  return commands;
}

}  // namespace os2pm::frame
