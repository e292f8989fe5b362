// What the clipboard and direct manipulation share with a screen that speaks to a host
// (the X11 screen): hooks that hand their host side to the screen's (installed by
// host_drag_site.cpp), and the drag loop's view of the pointer outside the desktop.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "os2/pmdrag.h"
#include "os2/host.h"

namespace os2screen {
class HostDragSite;
class HostExchange;
}  // namespace os2screen

namespace os2pm {

// The clipboard's host side. refresh runs (no lock held) as a thread opens the
// clipboard: the host's own text, when another host program owns its clipboard, is set
// with Os2SetClipboardTextFromHost before it returns. textSet runs after the program set
// CF_TEXT, with the text.
struct ClipboardHostHooks {
  std::function<void()> refresh;
  std::function<void(const std::string&)> textSet;
};
void SetClipboardHostHooks(const ClipboardHostHooks& hooks);

// The drag loop's host side, for a pointer that has left the desktop during DrgDrag (on
// the source's thread, no lock held). over answers DM_DRAGOVER's reply for a host window
// under the host pointer (x, y desktop coordinates, outside the desktop), leave says the
// pointer came back or the drag ended without a drop there, drop hands the drag to the
// host target and answers whether it took it.
struct DragHostHooks {
  std::function<MRESULT(PDRAGINFO, LONG x, LONG y)> over;
  std::function<void()> leave;
  std::function<bool(PDRAGINFO)> drop;
};
void SetDragHostHooks(const DragHostHooks& hooks);

// A use of a drag information block (as DrgAccessDraginfo), false with the error set
// for a pointer that is no live block.
bool HoldDraginfo(PDRAGINFO pdinfo);

// host_drag_site.cpp: the window manager's side of a screen's exchanges with host
// programs, and the hooks above given to the screen's side (taken back when it expired).
std::unique_ptr<os2screen::HostDragSite> MakeHostDragSite();
void ConnectHostExchange(const std::weak_ptr<os2screen::HostExchange>& exchange);

// The operation the shift keys choose now (DO_COPY, DO_MOVE, DO_LINK or DO_DEFAULT).
USHORT DragOperationFromKeys();

}  // namespace os2pm
