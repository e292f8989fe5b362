// Drag and drop of the main list: members dragged out of ListZipM onto a folder are
// extracted there; files and folders dropped on it are added to the current archive.
// Everything handed to the worker threads goes through DragListFile.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Posted to ListZipM when the extraction of a drag out has ended; the first parameter is
// the extraction's result (0 done; negative, or a failed UnZip result, tells the drop
// target that the render failed).
inline constexpr ULONG WM_RENDERDONE = 2000;
// Posted to ListZipM by a drop that was refused because a dropped name cannot be carried
// by a request line; the first parameter is a heap GuiString with the name (the handler
// shows the box and frees it).
inline constexpr ULONG WM_DROPREFUSED = 2001;
// Posted to ListZipM by a drop onto the list or a drag out of it that found the listed
// archive changed on disk: the handler says so and lists it again, and nothing is added
// or extracted.
inline constexpr ULONG WM_LISTEDARCHIVECHANGED = 2002;

// The pointer's y (list window coordinates, from the bottom edge) at the start of the
// last drag out; -1 makes the extraction take the selected members.
extern SHORT DragStartY;
// The drag information block of a drag out while DrgDrag runs, else null.
extern PDRAGINFO DragSourceInfo;
// The transfer of the last DM_RENDER, kept until the extraction has ended.
extern PDRAGTRANSFER RenderTransfer;
// ListZipM's window procedure before it was subclassed with ListZipMDragProc.
extern PFNWP ListZipMPreviousProc;
// The folder a drag out extracts into (the render-to name's drive and directory), also
// made the current directory; the extraction is given it explicitly.
extern GuiString DragTargetDirectory;

// The worker threads that follow a drag out and a drop: the extraction (ThdUnZip), the
// add (ThdAddOK) and the progress window (ThdProgressStart). Their windows are set here
// by the extraction and add code; while one is null its step is not taken: a drag out
// then tells the target that the render failed, and a drop adds nothing.
extern void (*DragExtractionThread)();
extern void (*DragAddThread)();
extern void (*DragProgressThread)();

// The subclass procedure of ListZipM; what it does not answer goes to ListZipMPreviousProc.
MRESULT EXPENTRY ListZipMDragProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Makes the render-to name's folder current and starts ThdDragUnZip (no owner window).
void DragUnZip(const GuiString& renderToName);
// Worker thread of a drag out: writes the member list and starts the extraction.
void ThdDragUnZip();
// Writes the member under the drag start to DragListFile when that line is not selected;
// leaves no file otherwise.
void DragUnZipIsHighlighted();
// Writes the selected members of ListZipM to DragListFile, one per line.
void BuildUnZipDragList();
// Starts ThdDragListAdd owned by MainFrame.
void DragListAdd();
// Worker thread of a drop: opens the dropped archive or starts the add of the requests.
void ThdDragListAdd();
// Shows the drop help panel and repaints the list.
void DragHelp();

// The member of a main-list line: its text from column 28 to the end ("" when shorter).
GuiString DragMemberOfLine(const GuiString& line);

// One dropped item as the drop code sees it.
enum class DragItemKind { File, Folder, Other };
struct DroppedItem {
  DragItemKind kind = DragItemKind::Other;
  USHORT operation = 0;  // DO_COPY, DO_LINK, DO_MOVE, DO_DEFAULT, DO_UNKNOWN
  GuiString container;   // P: the item's folder, normally ending in "\"
  GuiString source;      // N: the file or folder name
};

// The DragListFile line of a dropped item in the chosen vocabulary; Nothing for an item
// that is neither a file nor a folder, and for one whose names the line cannot carry
// (a "<", two blanks in a row, a line end or another control character).
GuiString DragAddRequestLine(const DroppedItem& item, bool pkzipVocabulary);
// The names of an item are carried by a request line unchanged.
bool DragNamesFitRequestLine(const DroppedItem& item);
