// The exchanges of a screen with host programs (the X11 screen: drag and drop and the
// clipboard) meet PM windows only through these two interfaces, owned by the screen:
// HostDragSite is the window manager's side, which it makes for the screen
// (WindowSystem::MakeHostDragSite); HostExchange is the screen's side, which the window
// manager's clipboard and drag loop call (WindowSystem::SetHostExchange).
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "os2/pmdrag.h"

namespace os2screen {

// An item of a PM drag that leaves the desktop for a host window, as its source gave it.
struct HostDragItem {
  HWND hwndItem;
  ULONG itemId;
  PDRAGITEM pditem;
  std::string name;      // the name the file gets
  std::string rmf;       // the native mechanism and format
  std::string hostPath;  // the existing file the item names, empty when it must be made
};

// An item of a PM drag to be rendered into a file by its source (DM_RENDER).
struct RenderRequest {
  HWND hwndItem;
  PDRAGITEM pditem;
  std::string rmf;       // the mechanism and format chosen, "<DRM_OS2FILE,...>"
  std::string renderTo;  // the OS/2 name of the file to make
};

// The window manager's side: a thread of its own (with a queue and an object window)
// that speaks to PM windows for the screen, so that the screen's thread never waits on
// a window procedure. Destroying it ends the thread; jobs not yet run are dropped.
class HostDragSite {
 public:
  virtual ~HostDragSite() = default;

  // Runs job on the site's thread, after those posted before it (never once shut down).
  virtual void Post(std::function<void()> job) = 0;
  // Ends the site's thread.
  virtual void Shutdown() = 0;

  // On the site's thread, for host files dragged over the desktop (one session per
  // drag): Over offers them as a drag of DRM_OS2FILE items to the PM window at (x, y)
  // (desktop coordinates) with the operation (DO_ value) and answers whether it takes a
  // drop; Drop drops them there and answers whether it could; End ends the session
  // (the items' strings go too unless a target took them).
  virtual bool Over(unsigned long session, const std::vector<std::string>& files, LONG x, LONG y,
                    USHORT operation) = 0;
  virtual bool Drop(unsigned long session) = 0;
  virtual void End(bool deleteStrings) = 0;

  // For a PM drag over a host window. ReadItems (the source's thread, while its drag
  // runs) gives its items; Hold and Release keep the drag's information block for the
  // renders after a drop; Render (the site's thread) asks each item's source to render
  // it, then calls done there with the outcome (true when all rendered), at the first
  // refusal or failure or after a time-out; EndConversation (any thread) tells the items'
  // sources the drop ended and releases the block.
  virtual std::vector<HostDragItem> ReadItems(PDRAGINFO info) = 0;
  virtual bool Hold(PDRAGINFO info) = 0;
  virtual void Release(PDRAGINFO info) = 0;
  virtual void Render(const std::vector<RenderRequest>& requests,
                      std::function<void(bool)> done) = 0;
  virtual void EndConversation(const std::vector<std::pair<HWND, ULONG>>& items, PDRAGINFO info,
                               bool ok) = 0;

  // Text a host program owns on its clipboard, made the program's CF_TEXT.
  virtual void ClipboardTextFromHost(const std::string& text) = 0;
};

// The screen's side, called by the window manager with no lock held.
class HostExchange {
 public:
  virtual ~HostExchange() = default;
  // As a thread opens the clipboard: the host's text, when another host program owns its
  // clipboard, is given to ClipboardTextFromHost before this returns.
  virtual void ClipboardRefresh() = 0;
  // The program set CF_TEXT to text.
  virtual void ClipboardTextSet(const std::string& text) = 0;
  // The drag loop, for a pointer that has left the desktop during a drag (the source's
  // thread): DragOver answers DM_DRAGOVER's reply for a host window under the host
  // pointer (x, y desktop coordinates), DragLeave says the pointer came back or the drag
  // ended without a drop there, DragDrop hands the drag to the host target and answers
  // whether it took it.
  virtual MRESULT DragOver(PDRAGINFO info, LONG x, LONG y) = 0;
  virtual void DragLeave() = 0;
  virtual bool DragDrop(PDRAGINFO info) = 0;
};

}  // namespace os2screen
