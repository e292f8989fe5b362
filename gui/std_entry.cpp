// "GUIENTRYFIELD": the standard entry field under the runtime layer, with its text limit
// (15, written only) and its selection start (16) and end (17).
#include "gui/events.h"
#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

// Extends the standard entry field by translating property messages into EM_ messages. Shared
// queries are answered first, then the properties handled here, and whatever remains goes to the
// standard procedure through GuiStdControlDefault.
constexpr GuiStdClass kClass = GuiStdClass::EntryField;

// One answer carries both ends of the selection: the start in the low word, the end in the high
// word.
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
      // Must precede the default call below, which takes the standard procedure from this record.
      GuiRefreshBaseClass(kClass);
      break;
    case WM_GUIGETPROPERTY:
      if (GuiPropertyNumber(first) == GUIPROP_SELECTIONSTART)
        return MRFROMLONG(SHORT1FROMMR(QuerySelection(window)));
      if (GuiPropertyNumber(first) == GUIPROP_SELECTIONEND)
        return MRFROMLONG(SHORT2FROMMR(QuerySelection(window)));
      break;
    case WM_GUISETPROPERTY: {
      // Only the low 16 bits count, so 65537 arrives as 1.
      const USHORT value = SHORT1FROMMP(second);
      switch (GuiPropertyNumber(first)) {
        case GUIPROP_TEXTLIMIT:
          WinSendMsg(window, EM_SETTEXTLIMIT, MPFROMSHORT(value), MPVOID);
          return nullptr;
        case GUIPROP_SELECTIONSTART:
          // EM_SETSEL sets both ends together, so the current end is read and sent back: with 2 to
          // 5 selected, a new start of 3 sends 3 and 5.
          WinSendMsg(window, EM_SETSEL, MPFROM2SHORT(value, SHORT2FROMMR(QuerySelection(window))),
                     MPVOID);
          return nullptr;
        case GUIPROP_SELECTIONEND:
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
