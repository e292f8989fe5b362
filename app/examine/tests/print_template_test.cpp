// The print window's template as the window system loads it: the member lines in the
// fixed-pitch "8.Courier", the fourth printer in "12.System VIO", the others in the
// window's own font.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/print_window_ids.h"
#include "os2.h"
#include "testsupport/runtime_fixture.h"

namespace {

class PrintTemplateTest : public coretest::RuntimeTest {};

std::string OwnFont(HWND window) {
  char font[64] = {};
  ULONG found = 0;
  WinQueryPresParam(window, PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT);
  return font;
}

TEST_F(PrintTemplateTest, TheListAndTheFourthPrinterCarryTheirFonts) {
  const HWND frame =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_PRINT, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  const struct {
    ULONG id;
    const char* font;
  } controls[] = {{IDC_PRINT_LIST, "8.Courier"},
                  {IDC_PRINT_PORT1 + 3, "12.System VIO"},
                  {IDC_PRINT_PORT1, ""},
                  {IDC_PRINT_PORT1 + 4, ""}};
  for (const auto& control : controls) {
    const HWND window = WinWindowFromID(frame, control.id);
    ASSERT_NE(window, NULLHANDLE) << control.id;
    EXPECT_EQ(OwnFont(window), control.font) << control.id;
  }
  WinDestroyWindow(frame);
}

}  // namespace
