// "GUIBUTTON": the standard button under the runtime layer. It creates the standard
// control with a BTNCDATA of its own (holding the icon or bitmap its template names,
// loaded from the owner's resource module), answers its kind by primary style, its check
// state (15) and default emphasis (17), and applies the background rule once.
#include "gui/events.h"
#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::Button;

PCSZ KindOf(ULONG style) noexcept {
  switch (style & 0x7) {
    case BS_PUSHBUTTON:
      return "Push Button";
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return "Checkbox";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return "Radio Button";
    case BS_3STATE:
    case BS_AUTO3STATE:
      return "3-State Checkbox";
    default:
      return "User Button";
  }
}

MRESULT Create(HWND window, MPARAM second) noexcept {
  GuiRefreshBaseClass(kClass);
  const auto* given = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second));
  BTNCDATA data{sizeof(BTNCDATA), 0, 0, 0};
  CREATESTRUCT copy = given != nullptr ? *given : CREATESTRUCT{};
  copy.pCtlData = &data;
  static char emptyText[] = "";
  bool textCleared = false;
  if (given != nullptr && (copy.flStyle & (BS_ICON | BS_BITMAP)) != 0) {
    data.hImage = GuiLoadControlImage(GuiOwnerModule(copy.hwndOwner),
                                      GuiImageIdOfText(copy.pszText), copy.flStyle & BS_ICON);
    if (data.hImage != 0 && copy.pszText != nullptr) {
      copy.pszText = emptyText;
      textCleared = true;
    }
  }
  const MRESULT result = GuiStdControlDefault(kClass, window, WM_CREATE, MPFROMP(&data),
                                              given != nullptr ? MPFROMP(&copy) : MPVOID);
  // The window system keeps the text it was created with, not the creation copy's.
  if (textCleared && result == nullptr) WinSetWindowText(window, emptyText);
  GuiPostBackgroundRule(window);
  return result;
}

}  // namespace

MRESULT GuiButtonProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  MRESULT answer = nullptr;
  const ULONG style = WinQueryWindowULong(window, QWL_STYLE);
  if (GuiStdControlAnswer(kClass, GuiButtonProc, KindOf(style), window, message, second, answer))
    return answer;
  switch (message) {
    case WM_CREATE:
      return Create(window, second);
    case WM_GUITHREADENDED:
      GuiApplyBackgroundRule(window);
      break;
    case WM_GUIGETPROPERTY:
      if (GuiPropertyNumber(first) == GUIPROP_CHECKSTATE)
        return MRFROMLONG(SHORT1FROMMR(WinSendMsg(window, BM_QUERYCHECK, MPVOID, MPVOID)));
      if (GuiPropertyNumber(first) == GUIPROP_DEFAULTSTATE)
        return MRFROMLONG((style & BS_DEFAULT) != 0 ? 1 : 0);
      break;
    case WM_GUISETPROPERTY:
      if (GuiPropertyNumber(first) == GUIPROP_CHECKSTATE ||
          GuiPropertyNumber(first) == GUIPROP_DEFAULTSTATE) {
        const ULONG setter =
            GuiPropertyNumber(first) == GUIPROP_CHECKSTATE ? BM_SETCHECK : BM_SETDEFAULT;
        WinSendMsg(window, setter, MPFROMSHORT(SHORT1FROMMP(second)), MPVOID);
        return nullptr;
      }
      break;
    default:
      break;
  }
  return GuiStdControlDefault(kClass, window, message, first, second);
}
