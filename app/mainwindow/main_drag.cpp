// ListZipMDragProc: the subclass of the main list that takes part in drag and drop.
#include "mainwindow/archive_identity.h"
#include "mainwindow/main_drag.h"

#include "app/globals.h"
#include "extract/extraction.h"
#include "archiver/progress_window.h"
#include "main_drag_internal.h"
#include "update/add_window.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/main_events.h"

// Routes the messages of the main list: dragging out of it, dropping onto it, and the notices that
// Drop posts to itself each go to a handler in maindrag, while the rest reaches the list's
// previous window procedure. The globals carry the drag's state from one message to the next, and
// the thread procedures are held in pointers so that another can be put in their place. Previous
// falls back to the default procedure while ListZipMPreviousProc is empty, as it is until the
// subclassing call has returned and its result is stored.
SHORT DragStartY = 0;
PDRAGINFO DragSourceInfo = nullptr;
PDRAGTRANSFER RenderTransfer = nullptr;
PFNWP ListZipMPreviousProc = nullptr;
GuiString DragTargetDirectory;
void (*DragExtractionThread)() = ThdUnZip;
void (*DragAddThread)() = ThdAddOK;
void (*DragProgressThread)() = ThdProgressStart;

namespace maindrag {

MRESULT Previous(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ListZipMPreviousProc ? ListZipMPreviousProc(list, msg, mp1, mp2)
                              : WinDefWindowProc(list, msg, mp1, mp2);
}

GuiString StringOf(HSTR handle) {
  // The zeroed buffer makes a failed query come out as an empty string, like a zero handle.
  char buffer[CCHMAXPATH + 1] = {};
  if (handle == 0) return "";
  DrgQueryStrName(handle, sizeof buffer, buffer);
  return buffer;
}

GuiString NativeRmfOf(PDRAGITEM item) {
  constexpr ULONG kLimit = 49;
  // The length excludes the terminator: 48 characters still fit the buffer of 49, and a longer
  // format list is answered with "" instead of being cut.
  if (item == nullptr || DrgQueryNativeRMFLen(item) >= kLimit) return "";
  char buffer[kLimit] = {};
  DrgQueryNativeRMF(item, sizeof buffer, buffer);
  return buffer;
}

HWND ListWindow() {
  if (MainFrame.window == 0) return NULLHANDLE;
  // The controls are children of the client window when the frame has one, else of the frame
  // itself.
  const HWND parent = MainFrame.client ? MainFrame.client : MainFrame.window;
  return WinWindowFromID(parent, ULONG(ListZipMID()));
}

}  // namespace maindrag

MRESULT EXPENTRY ListZipMDragProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace maindrag;
  switch (msg) {
    case WM_BEGINDRAG:
      return BeginDrag(hwnd, msg, mp1, mp2);
    case DM_RENDER:
      return Render(hwnd, mp1);
    case WM_RENDERDONE:
      return RenderDone(mp1);
    case DM_ENDCONVERSATION:
      return EndConversation();
    case DM_DRAGOVER:
      return DragOver(hwnd, msg, mp1, mp2);
    case DM_DRAGLEAVE:
      return DragLeave(hwnd);
    case DM_DROPHELP:
      return DropHelp(mp1);
    case DM_DROP:
      return Drop(hwnd, msg, mp1, mp2);
    case WM_DROPREFUSED:
      return DropRefused(mp1);
    case WM_LISTEDARCHIVECHANGED:
      MainReopenIfArchiveChanged();
      return 0;
    case WM_CONTEXTMENU:
      // A right click on the list opens the main window's pop-up menu at the pointer, as
      // one on the window's background does; the keyboard's request goes to the window.
      if (SHORT1FROMMP(mp2) != FALSE) {
        MainFramePopupMenu();
        return MRFROMLONG(TRUE);
      }
      return Previous(hwnd, msg, mp1, mp2);
    default:
      return Previous(hwnd, msg, mp1, mp2);
  }
}

GuiString DragMemberOfLine(const GuiString& line) {
  constexpr LONG kMemberColumn = 28;
  // A line must reach past column 28 to hold a member: one of 35 characters gives its last 7, one
  // of 28 gives "".
  if (GuiLen(line) <= kMemberColumn) return "";
  return GuiMid(line, kMemberColumn, GuiLen(line) - kMemberColumn);
}
