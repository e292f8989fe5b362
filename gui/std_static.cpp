// "GUISTATIC": the standard static under the runtime layer. An icon or bitmap static
// loads the image its template names from the owner's resource module itself, lets the
// standard class create a plain static, and then hands it the image; it answers its kind
// by primary style and applies the background rule once.
#include "gui/events.h"
#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::Static;
constexpr ULONG kPrimaryStyles = 0x000F;

// The kind by primary style; null for the styles without a kind of their own.
PCSZ KindOf(ULONG style) noexcept {
  const ULONG primary = style & kPrimaryStyles;
  if (primary >= SS_FGNDRECT && primary <= SS_BKGNDFRAME) return "Rectangle";
  switch (primary) {
    case SS_TEXT:
      return "Static Text";
    case SS_GROUPBOX:
      return "Group Box";
    case SS_ICON:
      return "Icon";
    case SS_BITMAP:
      return "Bitmap";
    case SS_SYSICON:
      return "System Icon";
    default:
      return nullptr;
  }
}

MRESULT Create(HWND window, MPARAM first, MPARAM second) noexcept {
  GuiRefreshBaseClass(kClass);
  const auto* given = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second));
  if (given == nullptr) {
    const MRESULT result = GuiStdControlDefault(kClass, window, WM_CREATE, first, second);
    GuiPostBackgroundRule(window);
    return result;
  }
  CREATESTRUCT copy = *given;
  static char emptyText[] = "";
  const ULONG primary = copy.flStyle & kPrimaryStyles;
  LHANDLE image = 0;
  ULONG createdStyle = 0;
  if (primary == SS_ICON || primary == SS_BITMAP) {
    image = GuiLoadControlImage(GuiOwnerModule(copy.hwndOwner), GuiImageIdOfText(copy.pszText),
                                primary == SS_ICON);
    if (image != 0) {
      copy.pszText = emptyText;
      createdStyle = WinQueryWindowULong(window, QWL_STYLE);
      copy.flStyle &= ~kPrimaryStyles;
      WinSetWindowULong(window, QWL_STYLE, createdStyle & ~kPrimaryStyles);
    }
  }
  const MRESULT result = GuiStdControlDefault(kClass, window, WM_CREATE, first, MPFROMP(&copy));
  GuiPostBackgroundRule(window);
  if (image != 0) {
    // The window system keeps the text it was created with, not the creation copy's.
    WinSetWindowText(window, emptyText);
    WinSetWindowULong(window, QWL_STYLE, createdStyle);
    WinSendMsg(window, SM_SETHANDLE, MPFROMLONG(image), MPVOID);
    WinInvalidateRect(window, nullptr, FALSE);
  }
  return result;
}

}  // namespace

MRESULT GuiStaticProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  MRESULT answer = nullptr;
  if (GuiStdControlAnswer(kClass, GuiStaticProc, KindOf(WinQueryWindowULong(window, QWL_STYLE)),
                          window, message, second, answer))
    return answer;
  switch (message) {
    case WM_CREATE:
      return Create(window, first, second);
    case WM_GUITHREADENDED:
      GuiApplyBackgroundRule(window);
      break;
    default:
      break;
  }
  return GuiStdControlDefault(kClass, window, message, first, second);
}
