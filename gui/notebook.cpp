// "GUINOTEBOOK": the standard notebook with the runtime layer on top. Its template's control
// data sizes the tabs and page buttons instead of reaching the standard class, and it
// empties itself, the top page last, before the standard class destroys it.
#include <cstring>

#include "gui/events.h"
#include "gui/notebook.h"
#include "gui/std_controls.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::Notebook;

// A reference of the notebook window for the page statements.
struct NotebookRef {
  GuiWindowRef ref;
  explicit NotebookRef(HWND window) noexcept {
    ref.window = window;
    ref.client = window;
    ref.id = WinQueryWindowUShort(window, QWS_ID);
  }
};

// The template's sizes, when its control data is a whole block: the block's 16-bit count
// comes first, and a shorter block is not read past its end.
bool ReadCtlData(const void* block, GuiNotebookCtlData& out) noexcept {
  if (block == nullptr) return false;
  USHORT count = 0;
  std::memcpy(&count, block, sizeof count);
  if (count < sizeof out) return false;
  std::memcpy(&out, block, sizeof out);
  return true;
}

void ApplySizes(HWND window, const GuiNotebookCtlData& data) noexcept {
  const NotebookRef book(window);
  using Setter = LONG (*)(const GuiWindowRef&, USHORT, USHORT) noexcept;
  const struct {
    Setter set;
    USHORT width, height;
  } sizes[] = {
      {GuiNotebookSetMajorTabSize, data.majorTabWidth, data.majorTabHeight},
      {GuiNotebookSetMinorTabSize, data.minorTabWidth, data.minorTabHeight},
      {GuiNotebookSetPageButtonSize, data.pageButtonWidth, data.pageButtonHeight},
  };
  for (const auto& size : sizes) {
    if (size.width != GUI_NOTEBOOK_STANDARD_SIZE && size.height != GUI_NOTEBOOK_STANDARD_SIZE)
      size.set(book.ref, size.width, size.height);
  }
}

MRESULT Create(HWND window, MPARAM first, MPARAM second) noexcept {
  const auto* creation = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second));
  const void* block = PVOIDFROMMP(first);
  if (block == nullptr && creation != nullptr) block = creation->pCtlData;
  GuiNotebookCtlData data{};
  const bool sized = ReadCtlData(block, data);
  // The standard class sees no control data: a private copy of the creation structure
  // without it.
  CREATESTRUCT copy{};
  if (creation != nullptr) {
    copy = *creation;
    copy.pCtlData = nullptr;
  }
  const MRESULT result = GuiStdControlDefault(kClass, window, WM_CREATE, MPVOID,
                                              creation != nullptr ? MPFROMP(&copy) : MPVOID);
  if (LONGFROMMR(result) == 0 && sized) ApplySizes(window, data);
  return result;
}

// Deletes every page, the top one last, so the notebook does not turn to each remaining
// page while it is emptied.
void Empty(HWND window) noexcept {
  const NotebookRef book(window);
  const ULONG top =
      LONGFROMMR(WinSendMsg(window, BKM_QUERYPAGEID, MPFROMLONG(0), MPFROM2SHORT(BKA_TOP, 0)));
  ULONG page = GuiNotebookFirstPage(book.ref, 0);
  while (page != 0) {
    const ULONG next = GuiNotebookNextPage(book.ref, page, 0);
    if (page != top) GuiNotebookDeletePage(book.ref, page, BKA_SINGLE);
    page = next;
  }
  if (top != 0) GuiNotebookDeletePage(book.ref, top, BKA_SINGLE);
}

MRESULT GetProperty(HWND window, USHORT property, MPARAM first, MPARAM second) noexcept {
  switch (property) {
    case GUIPROP_NOTEBOOK_PAGECOUNT:
      return MRFROMSHORT(GuiNotebookPageCount(NotebookRef(window).ref, 0, BKA_END));
    case GUIPROP_NOTEBOOK_TOPPAGE:
      return WinSendMsg(window, BKM_QUERYPAGEID, MPFROMLONG(0), MPFROM2SHORT(BKA_TOP, 0));
    default:
      return GuiStdControlDefault(kClass, window, WM_GUIGETPROPERTY, first, second);
  }
}

MRESULT SetProperty(HWND window, USHORT property, MPARAM first, MPARAM second) noexcept {
  switch (property) {
    case GUIPROP_NOTEBOOK_PAGECOUNT:
      return MRFROMLONG(0);
    case GUIPROP_NOTEBOOK_TOPPAGE:
      return WinSendMsg(window, BKM_TURNTOPAGE, second, MPVOID);
    default:
      return GuiStdControlDefault(kClass, window, WM_GUISETPROPERTY, first, second);
  }
}

}  // namespace

MRESULT GuiNotebookProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  MRESULT answer = nullptr;
  if (GuiStdControlAnswer(kClass, GuiNotebookProc, "Notebook", window, message, second, answer))
    return answer;
  switch (message) {
    case WM_CREATE:
      return Create(window, first, second);
    case WM_DESTROY:
      Empty(window);
      break;
    case WM_GUIGETPROPERTY:
      return GetProperty(window, SHORT2FROMMP(first), first, second);
    case WM_GUISETPROPERTY:
      return SetProperty(window, SHORT2FROMMP(first), first, second);
    default:
      break;
  }
  return GuiStdControlDefault(kClass, window, message, first, second);
}
