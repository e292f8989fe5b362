// The notebook statements and page operations: each is one or two notebook messages to
// the reference's window.
#include "gui/notebook.h"

namespace {

// Turns page and tab operations into synchronous window messages, with each reply narrowed to a
// LONG. Page ids come from the insert and query functions, and 0 stands for no page. Inserting
// attaches a frame window and the address of its reference to the page; deleting first undoes the
// texts, bitmap and window, then removes the page.
LONG Send(const GuiWindowRef& notebook, ULONG message, MPARAM first, MPARAM second) noexcept {
  return static_cast<LONG>(LONGFROMMR(WinSendMsg(notebook.window, message, first, second)));
}

LONG SetDimensions(const GuiWindowRef& notebook, USHORT width, USHORT height,
                   USHORT which) noexcept {
  return Send(notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(width, height), MPFROMSHORT(which));
}

LONG SetText(const GuiWindowRef& notebook, ULONG message, ULONG pageId,
             const GuiString& text) noexcept {
  return Send(notebook, message, MPFROMLONG(pageId), MPFROMP(text.text()));
}

// Page queries answer BOOKERR_INVALID_PARAMETERS for a page the notebook lacks.
bool IsError(LONG answer) noexcept { return answer == BOOKERR_INVALID_PARAMETERS; }

}  // namespace

LONG GuiNotebookSetMajorTabSize(const GuiWindowRef& notebook, USHORT width,
                                USHORT height) noexcept {
  return SetDimensions(notebook, width, height, BKA_MAJORTAB);
}

LONG GuiNotebookSetMinorTabSize(const GuiWindowRef& notebook, USHORT width,
                                USHORT height) noexcept {
  return SetDimensions(notebook, width, height, BKA_MINORTAB);
}

LONG GuiNotebookSetPageButtonSize(const GuiWindowRef& notebook, USHORT width,
                                  USHORT height) noexcept {
  return SetDimensions(notebook, width, height, BKA_PAGEBUTTON);
}

ULONG GuiNotebookInsertPage(const GuiWindowRef& notebook, ULONG relativeId, GuiWindowRef& pageFrame,
                            USHORT style, USHORT order) noexcept {
  const ULONG pageId = static_cast<ULONG>(
      Send(notebook, BKM_INSERTPAGE, MPFROMLONG(relativeId), MPFROM2SHORT(style, order)));
  if (pageId == 0) return 0;
  Send(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(pageId), MPFROMHWND(pageFrame.window));
  // The page stores the address of the caller's reference, not a copy, so that object must stay in
  // place until the page data is replaced.
  Send(notebook, BKM_SETPAGEDATA, MPFROMLONG(pageId), MPFROMP(&pageFrame));
  return pageId;
}

LONG GuiNotebookSetTabText(const GuiWindowRef& notebook, ULONG pageId,
                           const GuiString& text) noexcept {
  return SetText(notebook, BKM_SETTABTEXT, pageId, text);
}

LONG GuiNotebookSetStatusText(const GuiWindowRef& notebook, ULONG pageId,
                              const GuiString& text) noexcept {
  return SetText(notebook, BKM_SETSTATUSLINETEXT, pageId, text);
}

LONG GuiNotebookSetPageWindow(const GuiWindowRef& notebook, ULONG pageId,
                              GuiWindowRef* pageFrame) noexcept {
  if (pageId == 0) return 0;
  // A null pageFrame detaches the page: it gets window 0 here and a null data pointer below.
  const HWND window = pageFrame != nullptr ? pageFrame->window : 0;
  // The page data changes only once the new window has been accepted, so a refusal leaves the old
  // data in place.
  if (Send(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(pageId), MPFROMHWND(window)) == 0) return 0;
  Send(notebook, BKM_SETPAGEDATA, MPFROMLONG(pageId), MPFROMP(pageFrame));
  return 1;
}

LONG GuiNotebookSetTabBitmap(const GuiWindowRef& notebook, ULONG pageId,
                             const GuiImage& image) noexcept {
  const LONG old = Send(notebook, BKM_QUERYTABBITMAP, MPFROMLONG(pageId), MPVOID);
  // This test must come first: the error value is not zero and would otherwise be released as if
  // it were a bitmap handle.
  if (IsError(old)) return 0;
  if (old != 0) GuiImageReleaseByHandle(static_cast<LHANDLE>(static_cast<ULONG>(old)));
  const LHANDLE handle = GuiImageHandle(image);
  // The tab holds its own counted reference, so the bitmap does not depend on the caller's image.
  // The next call for this page gives that reference back.
  GuiImageAddRefByHandle(handle);
  return Send(notebook, BKM_SETTABBITMAP, MPFROMLONG(pageId), MPFROMLONG(handle));
}

LONG GuiNotebookDeletePage(const GuiWindowRef& notebook, ULONG pageId, USHORT flags) noexcept {
  GuiNotebookSetTabText(notebook, pageId, GuiString());
  GuiNotebookSetStatusText(notebook, pageId, GuiString());
  // Replacing the bitmap is what releases the tab's reference; deleting the page directly would
  // leave it counted.
  GuiNotebookSetTabBitmap(notebook, pageId, GuiImage());
  GuiNotebookSetPageWindow(notebook, pageId, nullptr);
  return Send(notebook, BKM_DELETEPAGE, MPFROMLONG(pageId), MPFROMSHORT(flags));
}

ULONG GuiNotebookFirstPage(const GuiWindowRef& notebook, USHORT style) noexcept {
  return static_cast<ULONG>(
      Send(notebook, BKM_QUERYPAGEID, MPFROMLONG(0), MPFROM2SHORT(BKA_FIRST, style)));
}

// Ask for the next page before deleting the current one, since a deleted id can no longer be
// followed.
ULONG GuiNotebookNextPage(const GuiWindowRef& notebook, ULONG pageId, USHORT style) noexcept {
  const LONG next =
      Send(notebook, BKM_QUERYPAGEID, MPFROMLONG(pageId), MPFROM2SHORT(BKA_NEXT, style));
  // An unknown page ends a walk just as the last page does, with 0.
  return IsError(next) ? 0 : static_cast<ULONG>(next);
}

SHORT GuiNotebookPageCount(const GuiWindowRef& notebook, ULONG pageId, USHORT countEnd) noexcept {
  const LONG count = Send(notebook, BKM_QUERYPAGECOUNT, MPFROMLONG(pageId), MPFROMSHORT(countEnd));
  return IsError(count) ? 0 : static_cast<SHORT>(count);
}
