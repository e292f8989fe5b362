// What the frame window's files share: the frame's private window words, the layout of
// its frame controls, and the handlers FrameWndProc dispatches to.
#pragma once
#include "kernel.h"

namespace os2screen {
enum class DesktopFrames;  // screen/window_system.h
enum class HostEdge;       // screen/screen.h
}

namespace os2pm::frame {

// Private words in the frame class's reserved block (beside QWS_FLAGS and the others).
constexpr LONG kQwlCreateFlags = 0x1C;  // the FCF_ flags the frame was made with
constexpr LONG kQwlIcon = 0x20;         // WM_QUERYICON / WM_SETICON
constexpr LONG kQwlAccel = 0x24;        // WM_QUERYACCELTABLE / WM_SETACCELTABLE
constexpr LONG kQwsBorderCx = 0x28;     // WM_SETBORDERSIZE, valid with kBorderSet
constexpr LONG kQwsBorderCy = 0x2A;
constexpr LONG kQwsState = 0x2C;       // the k... bits below
constexpr LONG kQwsPressed = 0x2E;     // the frame button held down (buttons.cpp)
constexpr LONG kQwlOwnedAccel = 0x30;  // loaded for FCF_ACCELTABLE: freed with the frame
constexpr LONG kQwlOwnedIcon = 0x34;   // loaded for FCF_ICON: freed with the frame

// Bits of kQwsState.
constexpr USHORT kBorderSet = 0x0001;        // the border size was set by WM_SETBORDERSIZE
constexpr USHORT kMaximizedBefore = 0x0002;  // minimized from the maximized state

// True for a live window of a class with CS_FRAME and the frame's reserved words.
bool IsFrame(HWND hwnd);
HAB AnchorOf(HWND hwnd);

// The frame controls a frame has, and the sizes they are laid out with.
struct Parts {
  bool sysMenu = false;
  bool titleBar = false;
  bool minMax = false;
  bool menu = false;
  bool vertScroll = false;
  bool horzScroll = false;
  LONG minMaxButtons = 0;
};
struct Metrics {
  LONG cxBorder = 0, cyBorder = 0;
  LONG cyTitleBar = 0;
  LONG cxMinMaxButton = 0;
  LONG cyMenu = 0;
  LONG cxVertScroll = 0;
  LONG cyHorzScroll = 0;
};
// How far the client lies inside the frame's rectangle on each side.
struct Insets {
  LONG left = 0, bottom = 0, right = 0, top = 0;
};
// Frame-relative rectangles of each control (empty for a control the frame lacks).
struct Layout {
  RECTL sysMenu{}, titleBar{}, minMax{}, menu{}, vertScroll{}, horzScroll{}, client{};
};

Parts QueryParts(HWND hwnd);
Metrics QueryMetrics(HWND hwnd);
Insets ClientInsets(const Parts& parts, const Metrics& metrics);
Layout ComputeLayout(LONG cx, LONG cy, const Parts& parts, const Metrics& metrics);
// The border size the frame's style asks for (FS_SIZEBORDER, FS_DLGBORDER, FS_BORDER).
POINTL StyleBorderSize(ULONG style);

// A frame's control data as compiled resources and WinCreateStdWindow give it: the
// 10-byte form of FRAMECDATA (cb, flCreateFlags at offset 2, hmodResources at 6,
// idResources at 8), read field by field as far as cb reaches.
struct FrameData {
  ULONG flCreateFlags = 0;
  HMODULE hmodResources = 0;
  ULONG idResources = 0;
};
constexpr ULONG kFrameDataSize = 10;
FrameData ReadFrameData(const void* pCtlData);
void WriteFrameData(const FrameData& data, BYTE (&out)[kFrameDataSize]);

// frame_controls.cpp: creates the controls, menu, icon and accelerators the FCF_ flags ask
// for (WM_CREATE), and frees what it loaded (WM_DESTROY).
void CreateControls(HWND hwnd, const FrameData& data);
// The menu, icon and accelerator table of FCF_MENU, FCF_ICON and FCF_ACCELTABLE, from the
// module and id given (each optional).
void LoadResources(HWND hwnd, ULONG fcf, HMODULE hmod, ULONG id);
void ReleaseResources(HWND hwnd);
// The button windows of the frame (buttons.cpp): the system menu and min/max controls.
HWND CreateSysMenu(HWND frame);
HWND CreateMinMax(HWND frame);
// The min/max control's buttons in order, as WM_SYSCOMMAND commands (SC_MINIMIZE, SC_HIDE,
// SC_MAXIMIZE or SC_RESTORE, SC_CLOSE); the max button answers SC_RESTORE when maximized.
std::vector<USHORT> MinMaxCommands(HWND frame);
// The system menu's items enabled as the frame's state allows (Restore, Minimize,
// Maximize, Size), before it opens or its keys are tried.
void RefreshSysMenu(HWND frame);

// stdwindow.cpp: the layout messages.
MRESULT QueryBorderSize(HWND hwnd, PPOINTL pptl);
MRESULT SetBorderSize(HWND hwnd, LONG cx, LONG cy);
MRESULT CalcFrameRect(HWND hwnd, PRECTL prcl, BOOL fClient);
MRESULT FormatFrame(HWND hwnd, PSWP pswp, PRECTL prclClient);
MRESULT QueryFrameCtlCount(HWND hwnd);
MRESULT UpdateFrame(HWND hwnd, ULONG fcf);
// Places the frame controls and the client for the frame's present size.
void Reformat(HWND hwnd);

// minmax.cpp: the restore position (Window::restore and QWS_XRESTORE...).
SWP QueryRestore(HWND hwnd);
void SetRestore(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy);
// minmax.cpp: a maximized frame covers its parent again (after the parent's size changed).
void FitMaximized(HWND hwnd);

// frame.cpp: the frame's active look (FF_ACTIVE).
bool IsActive(HWND hwnd);

// frame_paint.cpp: the frame's own picture, and drawing helpers in RGB for the frame
// controls.
void PaintFrame(HWND hwnd);
void UseRgb(HPS hps);
LONG SysRgb(LONG sysclr);
void Fill(HPS hps, const RECTL& rcl, LONG rgb);
// A raised (or, swapped, sunken) edge of the given width inside the rectangle.
void Edges(HPS hps, const RECTL& rcl, LONG width, LONG rgbTopLeft, LONG rgbBottomRight);

// switch.cpp: drops the switch entries of a frame that is destroyed.
void RemoveSwitchEntriesOf(HWND hwnd);
// switch.cpp: the entries the Window List offers (visible, jumpable, with a window), in
// the order they were added.
std::vector<SWCNTRL> SwitchEntriesToShow();

// window_list.cpp: the system's Window List (Ctrl+Esc) on the calling thread: the
// switch list's programs, one of which Enter or a double click brings back. Its frame
// carries the id kWindowListId.
inline constexpr USHORT kWindowListId = 0x7F01;
void ShowWindowList();

// minmax.cpp: what the desktop's top-level frames show, for the screen's host window;
// RestoreMinimizedFrames posts kRestoreFromHostMessage to every minimized one.
os2screen::DesktopFrames QueryDesktopFrames();
void RestoreMinimizedFrames();

// host_moves.cpp: a press on the sizing border at (x, y) of a frame cx by cy whose border
// is border pels wide: the edge or corner the press sizes from (corner pels along each
// edge count as the corner's), or false for a point inside the border.
bool BorderEdgeAt(LONG cx, LONG cy, POINTL border, LONG corner, LONG x, LONG y,
                  os2screen::HostEdge* edge);
// A press of button 1 on a frame's title bar (mp1 of its WM_BUTTON1DOWN) or on the frame's
// sizing border (the frame's): the host's window manager takes the move, or the size from
// the edge or corner under the pointer, when it can (true); the press then no longer
// counts as held, as the release goes to the host. False: nothing changed.
bool HostMoveFromTitleBar(HWND titleBar, MPARAM mp1);
bool HostSizeFromBorder(HWND frame, MPARAM mp1);

}  // namespace os2pm::frame
