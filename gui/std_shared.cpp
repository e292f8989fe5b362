// The pieces the extended standard controls share.
#include <cstdlib>

#include "gui/events.h"
#include "gui/window_ref.h"
#include "std_shared.h"

namespace {

// A presentation space of a window for one conversion, released with the scope.
class WindowPS {
 public:
  explicit WindowPS(HWND window) noexcept : hps_(WinGetPS(window)) {}
  ~WindowPS() {
    // WinGetPS may have failed, in which case there is nothing to release.
    if (hps_ != NULLHANDLE) WinReleasePS(hps_);
  }
  // A copy would release the same presentation space twice.
  WindowPS(const WindowPS&) = delete;
  WindowPS& operator=(const WindowPS&) = delete;
  HPS get() const noexcept { return hps_; }

 private:
  HPS hps_;
};

}  // namespace

HMODULE GuiOwnerModule(HWND owner) noexcept {
  GuiWindowRef description;
  // Sent, not posted, so the local description is still alive while the owner fills it in.
  GuiSendMsg(owner, WM_GUIGETWINDOW, MPVOID, MPFROMP(&description));
  return description.module;
}

ULONG GuiImageIdOfText(PCSZ text) noexcept {
  // The empty-string test comes before text[1] is read, which keeps the read within the string.
  // The first character itself is not compared, so "#12" and "x12" both give 12.
  if (text == nullptr || text[0] == '\0' || text[1] < '0' || text[1] > '9') return 0;
  // Keeps the low 16 bits: "#65537" gives 1.
  return static_cast<ULONG>(std::strtoul(text + 1, nullptr, 10) & 0xFFFF);
}

LHANDLE GuiLoadControlImage(HMODULE module, ULONG id, bool icon) noexcept {
  if (id == 0) return 0;
  if (icon) return WinLoadPointer(HWND_DESKTOP, module, id);
  WindowPS desktop(HWND_DESKTOP);
  return GpiLoadBitmap(desktop.get(), module, id, 0, 0);
}

void GuiPostBackgroundRule(HWND control) noexcept {
  WinPostMsg(control, WM_GUITHREADENDED, MPVOID, MPVOID);
}

void GuiApplyBackgroundRule(HWND control) noexcept {
  LONG color = 0;
  ULONG found = 0;
  // Queried without QPF_NOINHERIT, so inherited colours count too. The first colour found, on the
  // parent or the control, ends the rule with the control unchanged.
  for (HWND asked : {WinQueryWindow(control, QW_PARENT), control})
    if (WinQueryPresParam(asked, PP_BACKGROUNDCOLOR, 0, &found, sizeof color, &color, 0) != 0)
      return;
  LONG dialogBackground = SYSCLR_DIALOGBACKGROUND;
  WinSetPresParam(control, PP_BACKGROUNDCOLORINDEX, sizeof dialogBackground, &dialogBackground);
}

LONG GuiColorIndexIn(HWND window, LONG rgb) noexcept {
  WindowPS ps(window);
  // The result is computed before ps goes out of scope, so the space is released only after the
  // query.
  return GpiQueryColorIndex(ps.get(), 0, rgb);
}

LONG GuiRgbOfIndexIn(HWND window, LONG index) noexcept {
  WindowPS ps(window);
  return GpiQueryRGBColor(ps.get(), LCOLOPT_REALIZED, index);
}

LONG GuiNearestColorIn(HWND window, LONG rgb) noexcept {
  WindowPS ps(window);
  return GpiQueryNearestColor(ps.get(), 0, rgb);
}
