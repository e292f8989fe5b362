// Picture buttons and statics: BS_ICON, BS_MINIICON and BS_BITMAP buttons show the "#id"
// picture of the dialog's module or BTNCDATA's image, a button whose picture is missing
// keeps its text, SS_ICON, SS_BITMAP and SS_SYSICON statics draw theirs, and SM_SETHANDLE
// changes the picture. Pels are read from the composed screen.
#include <cairo.h>

#include "data/stddlg_ids.h"
#include "dialogs_fixture.h"
#include "os2/pmctls.h"
#include "testsupport/temp_dir.h"
#include "../screen/screen.h"

namespace {

using dlgtest::ModalDialog;

// The tests open windows with picture buttons and statics, compose the desktop into an image and
// compare single pels with known colours. Screen takes one snapshot when it is constructed, and
// its At and Centre turn window positions into pels of that snapshot. A change made afterwards
// needs a new Screen, and painting has to be finished before one is taken. The colours are written
// as 0xRRGGBB, the form in which At answers.
constexpr LONG kRed = 0xC80000;   // the test icon's square
constexpr LONG kBlue = 0x0000C8;  // the test bitmap

// Pels of the composed desktop at positions relative to a window's lower left.
class Screen {
 public:
  // The object owns the composed surface and frees it in the destructor, which is why it cannot be
  // copied. The flush completes pending drawing before the pels are read directly from memory.
  Screen() : surface_(os2screen::Compose()) { cairo_surface_flush(surface_); }
  ~Screen() { cairo_surface_destroy(surface_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  LONG At(HWND hwnd, LONG x, LONG y) const {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    // Window coordinates count up from the bottom, image rows down from the top. In an image 600
    // high, y = 0 is row 599. The mapped point must lie on the desktop, as nothing here clips it.
    const int h = cairo_image_surface_get_height(surface_);
    const auto* row = cairo_image_surface_get_data(surface_) +
                      (h - 1 - p.y) * cairo_image_surface_get_stride(surface_);
    // The top byte is no part of the colour and is masked off, so the value compares directly with
    // kRed or a system colour.
    return LONG(reinterpret_cast<const uint32_t*>(row)[p.x] & 0x00FFFFFF);
  }
  // For a button of 60 by 50 this reads (30, 25); dx moves the point sideways to probe how far a
  // picture reaches.
  LONG Centre(HWND hwnd, LONG dx = 0) const {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    return At(hwnd, r.xRight / 2 + dx, r.yTop / 2);
  }

 private:
  cairo_surface_t* surface_;
};

LONG Sys(LONG clr) { return WinQuerySysColor(HWND_DESKTOP, clr, 0); }

TEST(PictureControls, ButtonsAndStaticsDrawTheirPictures) {
  ModalDialog dlg(DLG_PICTURES);
  ASSERT_TRUE(dlg.WaitRunning());
  ASSERT_TRUE(Os2TestIdle(20000));
  const LONG face = Sys(SYSCLR_BUTTONMIDDLE);
  {
    // The checks in this block read one snapshot, taken after the dialog went idle.
    Screen screen;
    const HWND icon = dlg.item(IDC_ICON_BUTTON);
    EXPECT_EQ(screen.Centre(icon), kRed);
    EXPECT_EQ(screen.Centre(icon, 9), kRed) << "a whole icon reaches 12 pels from its middle";
    EXPECT_EQ(screen.At(icon, 4, 4), face);
    EXPECT_EQ(screen.Centre(dlg.item(IDC_BITMAP_BUTTON)), kBlue);
    const HWND mini = dlg.item(IDC_MINI_BUTTON);
    EXPECT_EQ(screen.Centre(mini), kRed);
    // An icon that reaches 12 pels from the middle covers an offset of 9; at half the size it
    // reaches 6, and the button's face shows there.
    EXPECT_EQ(screen.Centre(mini, 9), face) << "a mini icon is half the size";
    const HWND missing = dlg.item(IDC_MISSING_BUTTON);
    char text[16] = {};
    WinQueryWindowText(missing, sizeof text, text);
    EXPECT_STREQ(text, "#99");
    EXPECT_NE(screen.Centre(missing), kRed);

    const HWND iconStatic = dlg.item(IDC_ICON_STATIC);
    SWP swp{};
    WinQueryWindowPos(iconStatic, &swp);
    EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXICON)) << "sized to the icon";
    EXPECT_EQ(screen.Centre(iconStatic), kRed);
    EXPECT_EQ(screen.At(dlg.item(IDC_BITMAP_STATIC), 2, 2), kBlue);
    EXPECT_EQ(screen.At(dlg.item(IDC_BITMAP_STATIC), 20, 2), Sys(SYSCLR_DIALOGBACKGROUND))
        << "the bitmap keeps its own size";
    const HWND sys = dlg.item(IDC_SYSICON_STATIC);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(sys, SM_QUERYHANDLE, nullptr, nullptr)),
              WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONINFORMATION, FALSE));
    bool drawn = false;
    // The system icon's colours are not fixed here, so one pel that differs from the background is
    // enough, and the search stops at it.
    for (LONG y = 0; y < 32 && !drawn; ++y)
      for (LONG x = 0; x < 32 && !drawn; ++x)
        drawn = screen.At(sys, x, y) != Sys(SYSCLR_DIALOGBACKGROUND);
    EXPECT_TRUE(drawn) << "the system icon shows";
  }
  testsupport::ScreenshotDir shots("stddlg-images");
  Os2TestScreenshot(shots.Host("pictures.png").c_str());

  // SM_SETHANDLE gives the icon static another picture.
  const HWND iconStatic = dlg.item(IDC_ICON_STATIC);
  const HPOINTER error = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, FALSE);
  WinSendMsg(iconStatic, SM_SETHANDLE, MPFROMLONG(error), nullptr);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(iconStatic, SM_QUERYHANDLE, nullptr, nullptr)), error);
  // A new snapshot is composed here, since an older one would still hold the red icon.
  EXPECT_NE(Screen().Centre(iconStatic), kRed);
  WinPostMsg(dlg.hwnd(), WM_COMMAND, MPFROMSHORT(DID_OK), nullptr);
  EXPECT_EQ(dlg.Wait(), ULONG(DID_OK));
}

// A button given its picture in BTNCDATA shows it whatever its text says.
TEST(PictureControls, ButtonDataGivesThePicture) {
  dlgtest::UseHeadlessScreen();
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "F", WS_VISIBLE, 300, 300, 200, 100,
                                     NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_STDDLG_ICON);
  ASSERT_NE(icon, NULLHANDLE);
  BTNCDATA data{sizeof(BTNCDATA), 0, 0, icon};
  // The text is no "#id", so the red picture can come from the BTNCDATA alone.
  const HWND button =
      WinCreateWindow(frame, WC_BUTTON, "text", BS_PUSHBUTTON | BS_ICON | WS_VISIBLE, 10, 10, 60,
                      50, frame, HWND_TOP, 5, &data, nullptr);
  ASSERT_NE(button, NULLHANDLE);
  // No message loop runs in this test, so the frame is told to paint before the snapshot.
  WinUpdateWindow(frame);
  EXPECT_EQ(Screen().Centre(button), kRed);
  // The windows go before the icon the button was given, and the queue goes before the thread's PM
  // session ends.
  WinDestroyWindow(frame);
  WinDestroyPointer(icon);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
