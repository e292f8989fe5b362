// The message handlers of ListZipMDragProc, split by direction, and what they share.
#pragma once
#include "gui/string.h"
#include "os2.h"

namespace maindrag {

// Drag out of the list.
MRESULT BeginDrag(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT Render(HWND list, MPARAM mp1);
MRESULT RenderDone(MPARAM mp1);
MRESULT EndConversation();

// Drop onto the list.
MRESULT DragOver(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DragLeave(HWND list);
MRESULT DropHelp(MPARAM mp1);
MRESULT Drop(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DropRefused(MPARAM mp1);

// The list's previous procedure with the same parameters.
MRESULT Previous(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2);
// The text of a string handle (at most 260 characters).
GuiString StringOf(HSTR handle);
// The native rendering mechanism and format of an item, read only when shorter than 49
// characters ("" otherwise).
GuiString NativeRmfOf(PDRAGITEM item);
// An information box owned by MainFrame, with the application's help library.
void InformationBox(LONG captionNumber, const GuiString& text);
// ListZipM's window, found from MainFrame (NULLHANDLE without a main window).
HWND ListWindow();

}  // namespace maindrag
