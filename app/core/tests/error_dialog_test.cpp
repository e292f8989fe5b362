// ErrorDialog: template 3217 as the start-up shows it when the settings file is missing
// (classes, ids, places and styles of its controls, the texts from ErrorDialogLines and the
// language library, the product title, centred on the screen), dismissed by OK with exit
// code 2 kept and the quit posted; the /INIFILE hint in its message.
#include "app/error_report.h"

#include <map>

#include "dialogs/error_dialog_ids.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "os2/pmstyles.h"
#include "testsupport/runtime_fixture.h"
#include "qlnls_texts.h"

namespace {

using coretest::WindowText;

// One control as the window shows it: class, text, place and size in dialog units, style.
struct ShownControl {
  std::string className;
  std::string text;
  LONG x, y, cx, cy;
  ULONG style;  // the class's own style bits (the low 16)
  bool operator==(const ShownControl&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownControl& c) {
  return out << c.className << " \"" << c.text << "\" " << c.x << "," << c.y << " " << c.cx << "x"
             << c.cy << " style " << std::hex << c.style << std::dec;
}

// What the window showed: title, frame size in dialog units, its place, and its controls.
struct ShownDialog {
  bool found = false;
  std::string title;
  LONG cx = 0, cy = 0;  // dialog units
  LONG x = 0, y = 0;    // pels
  LONG pelCx = 0, pelCy = 0;
  std::map<ULONG, ShownControl> controls;
};

// Pels back to dialog units, by the frame's own mapping of one unit square.
struct DialogUnits {
  explicit DialogUnits(HWND frame) {
    POINTL scale{1000, 1000};
    WinMapDlgPoints(frame, &scale, 1, TRUE);
    perX = scale.x / 1000.0;
    perY = scale.y / 1000.0;
  }
  LONG X(LONG pels) const { return LONG(pels / perX + 0.5); }
  LONG Y(LONG pels) const { return LONG(pels / perY + 0.5); }
  double perX = 1, perY = 1;
};

ShownDialog Inspect(HWND frame) {
  ShownDialog shown;
  shown.found = true;
  shown.title = WindowText(frame);
  const DialogUnits units(frame);
  SWP place{};
  WinQueryWindowPos(frame, &place);
  shown.x = place.x;
  shown.y = place.y;
  shown.pelCx = place.cx;
  shown.pelCy = place.cy;
  shown.cx = units.X(place.cx);
  // The template's height is what lies below the title bar.
  shown.cy = units.Y(place.cy - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
  for (const Os2WindowInfo& w : Os2TestWindows()) {
    if (w.parent != frame || w.id >= 0x8000) continue;  // the frame's own controls
    SWP swp{};
    WinQueryWindowPos(w.hwnd, &swp);
    shown.controls[w.id] = {w.className,
                            WindowText(w.hwnd),
                            units.X(swp.x),
                            units.Y(swp.y),
                            units.X(swp.cx),
                            units.Y(swp.cy),
                            WinQueryWindowULong(w.hwnd, QWL_STYLE) & 0xFFFF};
  }
  return shown;
}

class ErrorDialogTest : public coretest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LoadBuiltLanguageLibrary();
  }

  // Runs the start-up's report of a missing settings file while a second thread looks
  // at the window and presses its OK button.
  ShownDialog ShowAndConfirm() {
    ShownDialog shown;
    const coretest::Answered answered = coretest::RunAnswering(
        [] { ShowSettingsFileError(); },
        {{DLG_ERROR, "OK", [&](HWND frame) { shown = Inspect(frame); }}});
    EXPECT_EQ(answered.boxes.size(), 1u);
    quitPosted_ = answered.quitPosted;
    return shown;
  }

  bool quitPosted_ = false;
};

TEST_F(ErrorDialogTest, ShowsTheTemplateWithItsTextsAndEndsWithCodeTwo) {
  IniFilePath = "C:\\cfg\\Quillarn.ini";
  const ShownDialog shown = ShowAndConfirm();
  ASSERT_TRUE(shown.found);

  EXPECT_EQ(shown.title, "Vel Quillarn(TM)");
  EXPECT_EQ(shown.cx, 252);
  EXPECT_EQ(shown.cy, 104);
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  EXPECT_EQ(shown.x, (screenCx - shown.pelCx) / 2);
  EXPECT_EQ(shown.y, (screenCy - shown.pelCy) / 2);

  const std::string message = WLS(TXT_SETTINGS_ERROR_EXPLANATION).text();
  const std::map<ULONG, ShownControl> expected = {
      {IDC_ERROR_HEADING,
       {"GUISTATIC", WLS(TXT_SETTINGS_ERROR_HEADING).text(), 4, 84, 244, 8, SS_TEXT | DT_CENTER | DT_MNEMONIC}},
      {IDC_ERROR_PATH,
       {"GUISTATIC", "C:\\cfg\\Quillarn.ini", 4, 72, 244, 8, SS_TEXT | DT_CENTER | DT_MNEMONIC}},
      {IDC_ERROR_MESSAGE, {"GUISTATIC", message, 4, 26, 244, 43, SS_TEXT | DT_LEFT | DT_WORDBREAK}},
      {IDC_ERROR_OK, {"GUIBUTTON", "~OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT}},
  };
  EXPECT_EQ(shown.controls, expected);

  EXPECT_STREQ(CurrentProcedure.value().text(), "ErrorDialog.OKButton.Click");
  EXPECT_EQ(ErrorDialog.window, 0u) << "the window is destroyed after OK";
  EXPECT_EQ(GuiGetApp().exitCode, 2);
  EXPECT_TRUE(quitPosted_);
}

TEST_F(ErrorDialogTest, TheIniFileSwitchAddsItsHint) {
  const std::string explanation = WLS(TXT_SETTINGS_ERROR_EXPLANATION).text();
  const struct {
    GuiString option;
    std::string message;
  } cases[] = {
      {GuiNothing(), explanation},
      {"", explanation},
      {"e:\\cfg\\my.ini", explanation + " " + WLS(TXT_SETTINGS_ERROR_INI_FILE_HINT).text()},
  };
  for (const auto& c : cases) {
    IniFileOption = c.option;
    const ShownDialog shown = ShowAndConfirm();
    ASSERT_TRUE(shown.found);
    ASSERT_TRUE(shown.controls.count(IDC_ERROR_MESSAGE));
    EXPECT_EQ(shown.controls.at(IDC_ERROR_MESSAGE).text, c.message) << c.message;
    EXPECT_STREQ(ErrorDialogLines[1].text(), c.message.c_str());
  }
}

}  // namespace
