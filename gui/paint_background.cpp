// The background of a runtime window: its own or inherited background colour, else the
// dialog background.
#include "gui/frame.h"
#include "gui/paint_helpers.h"

void GuiPaintBackground(HWND window, HPS hps) noexcept {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all{};
  WinQueryWindowRect(window, &all);
  WinFillRect(
      hps, &all,
      GuiPresColor(window, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND));
}
