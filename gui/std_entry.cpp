// "GUIENTRYFIELD": the standard entry field under the runtime layer, with its text limit
// (15, written only) and its selection start (16) and end (17).
#include "gui/events.h"
#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::EntryField;
constexpr USHORT kTextLimit = 15;
constexpr USHORT kSelectionStart = 16;
constexpr USHORT kSelectionEnd = 17;

MRESULT QuerySelection(HWND window) noexcept {
  return WinSendMsg(window, EM_QUERYSEL, MPVOID, MPVOID);
}

}  // namespace

MRESULT GuiEntryFieldProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  MRESULT answer = nullptr;
  if (GuiStdControlAnswer(kClass, GuiEntryFieldProc, "Entry Field", window, message, second,
                          answer))
    return answer;
  switch (message) {
    case WM_CREATE:
      GuiRefreshBaseClass(kClass);
      break;
    case WM_GUIGETPROPERTY:
      if (GuiPropertyNumber(first) == kSelectionStart)
        return MRFROMLONG(SHORT1FROMMR(QuerySelection(window)));
      if (GuiPropertyNumber(first) == kSelectionEnd)
        return MRFROMLONG(SHORT2FROMMR(QuerySelection(window)));
      break;
    case WM_GUISETPROPERTY: {
      const USHORT value = SHORT1FROMMP(second);
      switch (GuiPropertyNumber(first)) {
        case kTextLimit:
          WinSendMsg(window, EM_SETTEXTLIMIT, MPFROMSHORT(value), MPVOID);
          return nullptr;
        case kSelectionStart:
          WinSendMsg(window, EM_SETSEL, MPFROM2SHORT(value, SHORT2FROMMR(QuerySelection(window))),
                     MPVOID);
          return nullptr;
        case kSelectionEnd:
          WinSendMsg(window, EM_SETSEL, MPFROM2SHORT(SHORT1FROMMR(QuerySelection(window)), value),
                     MPVOID);
          return nullptr;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return GuiStdControlDefault(kClass, window, message, first, second);
}
