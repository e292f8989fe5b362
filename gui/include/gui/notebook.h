// The notebook statements: sizing the tabs and page buttons of any notebook window,
// inserting pages whose windows are loaded page frames, their tab and status-line texts,
// and the page operations the "GUINOTEBOOK" class empties itself with. Each sends to the
// reference's window and checks nothing else.
#pragma once
#include "os2.h"

#include "gui/image_list.h"
#include "gui/string.h"
#include "gui/window_ref.h"

// The properties of "GUINOTEBOOK" beyond the common ones.
inline constexpr USHORT GUIPROP_NOTEBOOK_PAGECOUNT = 21;  // read only
inline constexpr USHORT GUIPROP_NOTEBOOK_TOPPAGE = 22;

// The control data of a "GUINOTEBOOK" in a dialog template (little-endian); a size whose
// width or height is 0xFFFF stays at the notebook's standard value.
struct GuiNotebookCtlData {
  ULONG cb;  // 16
  USHORT majorTabWidth, majorTabHeight;
  USHORT minorTabWidth, minorTabHeight;
  USHORT pageButtonWidth, pageButtonHeight;
};
static_assert(sizeof(GuiNotebookCtlData) == 16);
inline constexpr USHORT GUI_NOTEBOOK_STANDARD_SIZE = 0xFFFF;

// BKM_SETDIMENSIONS of the tabs or page buttons; the notebook's answer.
LONG GuiNotebookSetMajorTabSize(const GuiWindowRef& notebook, USHORT width, USHORT height) noexcept;
LONG GuiNotebookSetMinorTabSize(const GuiWindowRef& notebook, USHORT width, USHORT height) noexcept;
LONG GuiNotebookSetPageButtonSize(const GuiWindowRef& notebook, USHORT width,
                                  USHORT height) noexcept;

// Inserts a page (style BKA_MAJOR, BKA_MINOR, BKA_AUTOPAGESIZE, BKA_STATUSTEXTON ...; order
// BKA_FIRST, BKA_LAST, BKA_NEXT or BKA_PREV relative to relativeId) whose window is the
// page frame's and whose page data points at the page frame's reference, which must live
// as long as the page. The new page id, 0 when the notebook refused the page.
ULONG GuiNotebookInsertPage(const GuiWindowRef& notebook, ULONG relativeId, GuiWindowRef& pageFrame,
                            USHORT style, USHORT order) noexcept;
// The page's tab or status-line text (Nothing clears it); the notebook's answer.
LONG GuiNotebookSetTabText(const GuiWindowRef& notebook, ULONG pageId,
                           const GuiString& text) noexcept;
LONG GuiNotebookSetStatusText(const GuiWindowRef& notebook, ULONG pageId,
                              const GuiString& text) noexcept;

// Gives the page the frame's window and the frame's reference as page data (null detaches
// both); 1 when the notebook took the window, else 0 (always 0 for page id 0).
LONG GuiNotebookSetPageWindow(const GuiWindowRef& notebook, ULONG pageId,
                              GuiWindowRef* pageFrame) noexcept;
// Shows the image's bitmap on the page's tab (none for the empty image). The tab holds a
// reference on the image's entry for as long as it shows it. 0 when the page's bitmap
// cannot be queried (nothing changes), else the notebook's answer.
LONG GuiNotebookSetTabBitmap(const GuiWindowRef& notebook, ULONG pageId,
                             const GuiImage& image) noexcept;
// Clears the page's texts, tab bitmap, window and data, then BKM_DELETEPAGE with the flags
// (BKA_SINGLE, BKA_TAB, BKA_ALL); the notebook's answer. The page frame is not destroyed.
LONG GuiNotebookDeletePage(const GuiWindowRef& notebook, ULONG pageId, USHORT flags) noexcept;

// The first page of the style (0: any), 0 when there is none.
ULONG GuiNotebookFirstPage(const GuiWindowRef& notebook, USHORT style) noexcept;
// The page after pageId of the style, 0 at the end or for a page the notebook lacks.
ULONG GuiNotebookNextPage(const GuiWindowRef& notebook, ULONG pageId, USHORT style) noexcept;
// BKM_QUERYPAGECOUNT from pageId (0: the first) to the next page of the kind (BKA_MAJOR,
// BKA_MINOR) or to the end (BKA_END); 0 when the notebook refuses the count.
SHORT GuiNotebookPageCount(const GuiWindowRef& notebook, ULONG pageId, USHORT countEnd) noexcept;
