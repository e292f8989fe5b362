// The status bar and its fields on the headless screen: layout, text, painting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gui/events.h"
#include "gui/paint_helpers.h"
#include "gui/properties.h"
#include "gui/status_bar.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/pels.h"

namespace {

// The window class exists to give the bar a plain parent: its procedure hands every message to
// WinDefWindowProc, so sizes and positions seen in the tests come from the bar and its fields
// alone.
constexpr const char* kParentClass = "StatusTestParent";

MRESULT ParentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class StatusBarTest : public ::testing::Test {
 protected:
  // PM_SCREEN is set before WinInitialize so that it is already in the environment when the
  // session starts. The queue needs the anchor block and the windows need their registered
  // classes, so the order is fixed. A failed ASSERT leaves SetUp at once, and googletest then
  // skips the test body.
  void SetUp() override {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_TRUE(WinRegisterClass(hab_, "GUISTATUSBAR", GuiStatusBarProc,
                                 CS_SYNCPAINT | CS_SIZEREDRAW, GUI_STATUS_WINDOW_WORDS));
    ASSERT_TRUE(WinRegisterClass(hab_, "GUISTATUSFIELD", GuiStatusFieldProc,
                                 CS_SYNCPAINT | CS_SIZEREDRAW, GUI_STATUS_WINDOW_WORDS));
    ASSERT_TRUE(WinRegisterClass(hab_, kParentClass, ParentProc, 0, 0));
    // The width of 354 is the base of the layout numbers in the tests below; changing it changes
    // their expected positions and widths.
    parent_ = WinCreateWindow(HWND_DESKTOP, kParentClass, "", WS_VISIBLE, 10, 10, 354, 200,
                              NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(parent_, NULLHANDLE);
  }
  // Destroying the parent destroys its child windows too, so a test may leave its bars and fields
  // behind. The queue and the anchor block go afterwards because windows depend on them.
  void TearDown() override {
    WinDestroyWindow(parent_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // The starting rectangle (y 50, width 100, height 5) differs from the laid-out one, so the
  // position checks can pass only after a layout has moved the bar.
  HWND Bar(ULONG style) {
    return WinCreateWindow(parent_, "GUISTATUSBAR", "", WS_VISIBLE | style, 0, 50, 100, 5, parent_,
                           HWND_TOP, 100, nullptr, nullptr);
  }
  // Fields are created bottom of the z-order last, so the first created is the topmost.
  HWND Field(HWND bar, ULONG style, const char* text, ULONG id) {
    // A fixed-width field keeps the width of 100 given here; the layout computes the width of the
    // others.
    return WinCreateWindow(bar, "GUISTATUSFIELD", text, WS_VISIBLE | style, 0, 0, 100, 10, bar,
                           HWND_BOTTOM, id, nullptr, nullptr);
  }
  // Lays the bar out as a change of its parent's size does.
  void Relayout(HWND bar) { WinSendMsg(bar, WM_GUIPARENTRESIZED, MPVOID, MPVOID); }

  static SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  // Measures through the window's own presentation space, so the result follows the font in force
  // at the time of the call. Take it again after a font change.
  static LONG LineHeight(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return fm.lMaxBaselineExt + fm.lExternalLeading;
  }
  // Empties the queue without waiting for more. A test calls it where an effect arrives by a
  // posted message and would otherwise not have happened yet.
  static void Pump(HAB hab) {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND parent_ = 0;
};

TEST_F(StatusBarTest, SharedAndFixedFieldsAreLaidOutAtTheParentsBottom) {
  struct Case {
    const char* name;
    ULONG barStyle, secondStyle;
    LONG firstX, firstWidth, secondX, secondWidth;
  };
  // Inner width 354: share (354 - 3) / 2 = 175, fields 172 wide at 3 and 178; a second
  // field fixed at 100 leaves (354 - 3 - 103) - 3 = 245 for the first.
  const Case cases[] = {
      {"shared", GUISBS_RAISED, 0, 3, 172, 178, 172},
      {"second fixed", GUISBS_RAISED, GUISBS_FIXEDWIDTH, 3, 245, 251, 100},
      {"bottom up", GUISBS_BOTTOMUP, 0, 178, 172, 3, 172},
  };
  // Each case destroys its bar at the end, so the parent holds one bar at a time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND bar = Bar(c.barStyle);
    HWND first = Field(bar, 0, "Ready", 1);
    HWND second = Field(bar, c.secondStyle, "", 2);
    Relayout(bar);
    const LONG line = LineHeight(first);
    const SWP b = Pos(bar);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.cx, 354);
    // A field stands at y 3 and is line + 3 high, so its top is at line + 6; the bar adds 4 above
    // it, which makes line + 10.
    EXPECT_EQ(b.cy, line + 10);
    const SWP f1 = Pos(first), f2 = Pos(second);
    EXPECT_EQ(f1.x, c.firstX);
    EXPECT_EQ(f1.cx, c.firstWidth);
    EXPECT_EQ(f2.x, c.secondX);
    EXPECT_EQ(f2.cx, c.secondWidth);
    EXPECT_EQ(f1.y, 3);
    EXPECT_EQ(f1.cy, line + 3);
    EXPECT_EQ(f2.cy, line + 3);
    WinDestroyWindow(bar);
  }
}

TEST_F(StatusBarTest, DestroyingAFieldGivesTheOtherTheWholeWidth) {
  HWND bar = Bar(0);
  HWND first = Field(bar, 0, "a", 1);
  HWND second = Field(bar, 0, "b", 2);
  Relayout(bar);
  // The remaining field is not widened inside this call. It takes the freed space once the posted
  // message is dispatched, and then spans 354 less a margin of 3 at each side, 348.
  WinDestroyWindow(second);
  Pump(hab_);  // the destroyed field posts the re-layout to the bar
  EXPECT_EQ(Pos(first).cx, 354 - 6);
}

TEST_F(StatusBarTest, FontsDecideTheHeight) {
  HWND bar = Bar(0);
  HWND first = Field(bar, 0, "a", 1);
  HWND second = Field(bar, 0, "b", 2);
  Relayout(bar);
  const LONG before = Pos(bar).cy;

  // The fields have no font of their own here and inherit the bar's through their owner, so
  // measuring the first field shows the new font. The size passed includes the terminating NUL.
  WinSetPresParam(bar, PP_FONTNAMESIZE, sizeof "24.Courier", (PVOID) "24.Courier");
  Pump(hab_);
  const LONG line = LineHeight(first);
  // The old bar height less 10 is the old line height, so this proves the font really grew before
  // the exact heights are compared.
  EXPECT_GT(line, before - 10);
  EXPECT_EQ(Pos(bar).cy, line + 10);
  EXPECT_EQ(Pos(second).cy, line + 3);

  // With the bar's font removed, the first field is back at the default, and the height can come
  // from the second field alone. The tallest line sets the bar's height and the height of both
  // fields.
  WinRemovePresParam(bar, PP_FONTNAMESIZE);
  WinSetPresParam(second, PP_FONTNAMESIZE, sizeof "30.Helv", (PVOID) "30.Helv");
  Pump(hab_);
  EXPECT_EQ(Pos(bar).cy, LineHeight(second) + 10);
  EXPECT_EQ(Pos(first).cy, LineHeight(second) + 3);
}

TEST_F(StatusBarTest, BarWithoutFieldsTakesItsOwnFontHeight) {
  HWND bar = Bar(0);
  Relayout(bar);
  EXPECT_EQ(Pos(bar).cy, LineHeight(bar) + 10);
  EXPECT_EQ(Pos(bar).cx, 354);
}

TEST_F(StatusBarTest, FieldTextThroughWindowParamsAndProperty) {
  HWND bar = Bar(0);
  HWND field = Field(bar, 0, "Initial", 1);
  char buffer[64];
  EXPECT_EQ(WinQueryWindowText(field, sizeof buffer, buffer), 7);
  EXPECT_STREQ(buffer, "Initial");
  EXPECT_EQ(WinQueryWindowTextLength(field), 7);

  ASSERT_TRUE(WinSetWindowText(field, "Extracting files"));
  // Five bytes hold four characters and the NUL; the returned count leaves the NUL out.
  char small[5];
  EXPECT_EQ(WinQueryWindowText(field, sizeof small, small), 4);
  EXPECT_STREQ(small, "Extr");

  GuiWindowRef ref;
  ref.window = field;
  ref.id = 1;
  EXPECT_STREQ(GuiGetPropertyText(ref, GUIPROP_TEXT).text(), "Extracting files");
  GuiSetPropertyText(ref, GUIPROP_TEXT, GuiString("Done"));
  EXPECT_EQ(WinQueryWindowTextLength(field), 4);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(field, WM_GUIDATAINDEX, MPVOID, MPVOID)), 0x10004u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, WM_GUIDATAINDEX, MPVOID, MPVOID)), 0x10004u);
}

using testsupport::CountPels;

TEST_F(StatusBarTest, FieldPaintsFrameAndHalftoneTextWhenDisabled) {
  HWND bar = Bar(GUISBS_RAISED);
  HWND field = Field(bar, 0, "MMMMMMMM", 1);
  Relayout(bar);
  // The text gets a colour of its own so that CountPels can count its pels by exact value.
  const LONG text = 0x000080;
  WinSetPresParam(field, PP_FOREGROUNDCOLOR, sizeof text, (PVOID)&text);
  WinUpdateWindow(parent_);
  Pump(hab_);

  // The recessed frame: dark top-left, light bottom-right.
  HPS hps = WinGetPS(field);
  // Puts the presentation space in RGB mode, so that GpiQueryPel answers RGB values comparable
  // with those of WinQuerySysColor.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const SWP f = Pos(field);
  // The origin is the bottom left corner, so the top row is cy - 1 and the bottom row 0.
  POINTL topLeft{0, f.cy - 1}, bottomRight{f.cx - 1, 0};
  EXPECT_EQ(GpiQueryPel(hps, &topLeft), WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  EXPECT_EQ(GpiQueryPel(hps, &bottomRight), WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0));
  WinReleasePS(hps);

  const LONG enabledInk = CountPels(field, text);
  // A minimum of ink keeps the later comparison meaningful: halftoning must remove pels from text
  // that was really painted.
  EXPECT_GT(enabledInk, 20);
  WinEnableWindow(field, FALSE);
  Pump(hab_);
  const LONG disabledInk = CountPels(field, text);
  EXPECT_LT(disabledInk, enabledInk);
  WinEnableWindow(field, TRUE);
  EXPECT_EQ(CountPels(field, text), enabledInk);  // redrawn at once
}

// Goes through the lookup order: the window's own colour, then one inherited through the owner,
// then the default in the last argument. That default is either a SYSCLR_ index, which is
// resolved, or an RGB value, which comes back as it is.
TEST_F(StatusBarTest, PresColorLookup) {
  EXPECT_EQ(GuiPresColor(parent_, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0));
  const LONG red = GuiPresColor(parent_, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, 0xFF0000);
  EXPECT_EQ(red, 0xFF0000);
  const LONG own = 0x123456;
  WinSetPresParam(parent_, PP_BACKGROUNDCOLOR, sizeof own, (PVOID)&own);
  EXPECT_EQ(GuiPresColor(parent_, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE),
            own);
  // Inherited by a field through its owner, the bar.
  HWND bar = Bar(0);
  HWND field = Field(bar, 0, "", 1);
  const LONG barColor = 0x00AA00;
  WinSetPresParam(bar, PP_FOREGROUNDCOLOR, sizeof barColor, (PVOID)&barColor);
  EXPECT_EQ(GuiPresColor(field, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_OUTPUTTEXT),
            barColor);
  // The field's own colour index wins over the RGB value inherited from the bar, and CLR_RED comes
  // back resolved to 0xFF0000.
  const LONG index = CLR_RED;
  WinSetPresParam(field, PP_FOREGROUNDCOLORINDEX, sizeof index, (PVOID)&index);
  EXPECT_EQ(GuiPresColor(field, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_OUTPUTTEXT),
            0xFF0000);
}

}  // namespace

namespace {

TEST_F(StatusBarTest, Screenshot) {
  HWND bar = Bar(GUISBS_RAISED);
  Field(bar, 0, "Extracting README.TXT", 1);
  Field(bar, 0, "3 files selected", 2);
  Relayout(bar);
  WinUpdateWindow(parent_);
  // Without the environment variable no picture is written, and the test just runs creation,
  // layout and painting once.
  if (const char* path = std::getenv("STATUS_SCREENSHOT")) {
    EXPECT_TRUE(Os2TestScreenshot(path));
  }
}

}  // namespace
