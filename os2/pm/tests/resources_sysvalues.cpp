// System values, system colours and the alarm.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "os2.h"
#include "../screen/screen.h"
#include "testsupport/window_thread.h"

namespace {

// Reads and changes system values and colours, and checks that the alarm reaches the screen's
// bell. These settings outlast a test, so the fixture restores the colours and the alarm switch
// after each one; a test that changes another value has to set it back itself. Colour changes are
// also announced to windows: a window on a second thread counts the messages under a mutex, and
// the test waits on a condition variable until the count is high enough.
class SystemValues : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
  void TearDown() override {
    WinSetSysColors(HWND_DESKTOP, LCOL_RESET, LCOLF_CONSECRGB, 0, 0, nullptr);
    WinSetSysValue(HWND_DESKTOP, SV_ALARM, TRUE);
  }
};

LONG Sv(LONG i) { return WinQuerySysValue(HWND_DESKTOP, i); }
LONG Clr(LONG i) { return WinQuerySysColor(HWND_DESKTOP, i, 0); }

// Relative luminance difference, enough to tell text from its background.
int Contrast(LONG a, LONG b) {
  // The weights 3, 6 and 1 add up to 10, so after the division the result lies between 0 and 255.
  // White against black gives 2550 / 10 = 255, while pure blue against black gives just 25.
  auto lum = [](LONG rgb) { return (rgb >> 16 & 0xFF) * 3 + (rgb >> 8 & 0xFF) * 6 + (rgb & 0xFF); };
  return std::abs(lum(a) - lum(b)) / 10;
}

TEST_F(SystemValues, SizesFitTheScreenAndEachOther) {
  // The size is compared with the screen layer and then with the fixed 1024 by 768 of the headless
  // screen.
  EXPECT_EQ(Sv(SV_CXSCREEN), os2screen::Width());
  EXPECT_EQ(Sv(SV_CYSCREEN), os2screen::Height());
  EXPECT_EQ(Sv(SV_CXSCREEN), 1024);
  EXPECT_EQ(Sv(SV_CYSCREEN), 768);
  EXPECT_EQ(Sv(SV_CXICON), 32);
  EXPECT_EQ(Sv(SV_CYICON), 32);
  EXPECT_GT(Sv(SV_CYTITLEBAR), 12) << "a title bar holds a line of 8.Helv";
  EXPECT_EQ(Sv(SV_CYMINMAXBUTTON), Sv(SV_CYTITLEBAR));
  EXPECT_GT(Sv(SV_CXSIZEBORDER), Sv(SV_CXBORDER));
  EXPECT_GE(Sv(SV_CXDLGFRAME), Sv(SV_CXBORDER));
  EXPECT_GE(Sv(SV_CXBORDER), 1);
  EXPECT_GT(Sv(SV_CXVSCROLL), 8);
  EXPECT_EQ(Sv(SV_CXVSCROLL), Sv(SV_CYHSCROLL));
  EXPECT_GT(Sv(SV_CYMENU), 12);
  EXPECT_GT(Sv(SV_DBLCLKTIME), 100);
  EXPECT_LT(Sv(SV_DBLCLKTIME), 2000);
  EXPECT_GT(Sv(SV_CXMOTIONSTART), 0);
  EXPECT_GT(Sv(SV_CXDBLCLK), 0);
  EXPECT_EQ(Sv(SV_INSERTMODE), TRUE);
  EXPECT_EQ(Sv(SV_ALARM), TRUE);
  EXPECT_EQ(Sv(SV_MOUSEPRESENT), TRUE);
  EXPECT_LT(Sv(SV_CYFULLSCREEN), Sv(SV_CYSCREEN));
}

TEST_F(SystemValues, SettingAValueAndTheErrors) {
  EXPECT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_DBLCLKTIME, 750));
  EXPECT_EQ(Sv(SV_DBLCLKTIME), 750);
  // TearDown does not restore this value, so later tests rely on this line.
  EXPECT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_DBLCLKTIME, 500));

  EXPECT_FALSE(WinSetSysValue(HWND_DESKTOP, SV_CXSCREEN, 640)) << "the screen's own";
  EXPECT_EQ(Sv(SV_CXSCREEN), 1024);
  // Just below the range, the first index past its end, and one far beyond it.
  for (LONG bad : {-1, SV_CSYSVALUES, 100000}) {
    EXPECT_EQ(Sv(bad), 0);
    // A valid value can be 0 too, so the error code is what marks the failure. It is read before
    // the next call can replace it.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_PARAMETER_OUT_OF_RANGE);
    EXPECT_FALSE(WinSetSysValue(HWND_DESKTOP, bad, 1));
  }
  EXPECT_EQ(WinQuerySysValue(0x80FFFFFF, SV_CXSCREEN), 0);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INVALID_HWND);
}

TEST_F(SystemValues, SystemColoursAreAReadablePalette) {
  // Walks the whole index range. A colour must fit in 24 bits, and the lower bound also catches a
  // negative error result.
  for (LONG clr = SYSCLR_SHADOWHILITEBGND; clr <= SYSCLR_HELPHILITE; ++clr) {
    EXPECT_GE(Clr(clr), 0) << clr;
    EXPECT_LE(Clr(clr), 0xFFFFFF) << clr;
  }
  const struct {
    LONG text, background;
  } pairs[] = {
      {SYSCLR_WINDOWTEXT, SYSCLR_WINDOW},
      {SYSCLR_OUTPUTTEXT, SYSCLR_DIALOGBACKGROUND},
      {SYSCLR_WINDOWSTATICTEXT, SYSCLR_DIALOGBACKGROUND},
      {SYSCLR_MENUTEXT, SYSCLR_MENU},
      {SYSCLR_MENUHILITE, SYSCLR_MENUHILITEBGND},
      {SYSCLR_HILITEFOREGROUND, SYSCLR_HILITEBACKGROUND},
      {SYSCLR_ACTIVETITLETEXT, SYSCLR_ACTIVETITLE},
      {SYSCLR_INACTIVETITLETEXT, SYSCLR_INACTIVETITLE},
      {SYSCLR_HELPTEXT, SYSCLR_HELPBACKGROUND},
      {SYSCLR_BUTTONLIGHT, SYSCLR_BUTTONDARK},
  };
  // Over 60 on the scale of 0 to 255; the pairs are foregrounds and the backgrounds they are drawn
  // on, plus the two edges of a button.
  for (const auto& p : pairs) EXPECT_GT(Contrast(Clr(p.text), Clr(p.background)), 60) << p.text;
  // A 3-D edge: light above the face, dark below it.
  EXPECT_GT(Clr(SYSCLR_BUTTONLIGHT) & 0xFF, Clr(SYSCLR_BUTTONMIDDLE) & 0xFF);
  EXPECT_GT(Clr(SYSCLR_BUTTONMIDDLE) & 0xFF, Clr(SYSCLR_BUTTONDARK) & 0xFF);

  // One index on either side of the range, and a plain colour index that is no system colour.
  for (LONG bad : {SYSCLR_SHADOWHILITEBGND - 1, SYSCLR_HELPHILITE + 1, CLR_RED}) {
    EXPECT_EQ(Clr(bad), RGB_ERROR) << bad;
  }
}

// Records the WM_SYSCOLORCHANGE messages of a window on a thread of its own.
MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
std::mutex gMutex;
std::condition_variable gChanged;
// Guarded by gMutex, since the window's thread writes it and the test's thread reads it. It is
// never reset.
int gColorChanges = 0;

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOLORCHANGE) {
    std::lock_guard lock(gMutex);
    ++gColorChanges;
    gChanged.notify_all();
  }
  // The message still gets its default handling after it has been counted.
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(SystemValues, SettingColoursChecksAllAndTellsTheWindows) {
  // Assigned on the GUI thread by the first callback; the check after the constructor relies on
  // that callback having finished by then.
  HWND window = NULLHANDLE;
  testsupport::WindowThread gui(
      [&](HAB hab) {
        WinRegisterClass(hab, "SysColorTest", RecordingProc, 0, 0);
        window = WinCreateWindow(HWND_DESKTOP, "SysColorTest", "", 0, 0, 0, 10, 10, NULLHANDLE,
                                 HWND_TOP, 1, nullptr, nullptr);
      },
      [&] { WinDestroyWindow(window); });
  ASSERT_NE(window, NULLHANDLE);

  // Index and colour alternate, and the count passed below is the number of LONGs: 4 for two
  // pairs.
  const LONG pairs[] = {SYSCLR_WINDOW, 0x00FFFFE0, SYSCLR_WINDOWTEXT, 0x00000080};
  ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, pairs));
  EXPECT_EQ(Clr(SYSCLR_WINDOW), 0x00FFFFE0);
  EXPECT_EQ(Clr(SYSCLR_WINDOWTEXT), 0x00000080);
  // Colours alone, given to consecutive indexes from the start index on: the first goes to
  // SYSCLR_HELPTEXT and the second to SYSCLR_HELPHILITE.
  const LONG run[] = {0x111111, 0x222222};
  ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_CONSECRGB, SYSCLR_HELPTEXT, 2, run));
  EXPECT_EQ(Clr(SYSCLR_HELPTEXT), 0x111111);
  EXPECT_EQ(Clr(SYSCLR_HELPHILITE), 0x222222);
  {
    // Two successful calls must bring at least two messages. The predicate is tested before
    // waiting, so messages that arrived earlier are not missed, and the 20 seconds are just an
    // upper limit.
    std::unique_lock lock(gMutex);
    EXPECT_TRUE(
        gChanged.wait_for(lock, std::chrono::seconds(20), [] { return gColorChanges >= 2; }));
  }

  // A request with one bad entry changes nothing.
  const LONG badIndex[] = {SYSCLR_WINDOW, 0x123456, 7, 0x123456};
  // The first pair is valid in each of these arrays, so a call that stored entries as it checked
  // them would already have changed the window colour. The faults are an index of 7, a colour
  // above 24 bits and an index without its colour.
  const LONG badRgb[] = {SYSCLR_WINDOW, 0x123456, SYSCLR_MENU, 0x01000000};
  const LONG three[] = {SYSCLR_WINDOW, 0x123456, SYSCLR_MENU};
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, badIndex));
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, badRgb));
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 3, three));
  // SYSCLR_HELPHILITE is the last index, so a run of two goes past the end.
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_CONSECRGB, SYSCLR_HELPHILITE, 2, run));
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_RGB, 0, 2, run));
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0x80, LCOLF_INDRGB, 0, 0, nullptr));
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, nullptr));
  EXPECT_EQ(Clr(SYSCLR_WINDOW), 0x00FFFFE0);
  EXPECT_NE(Clr(SYSCLR_MENU), 0x123456);

  // Both colours checked next were changed above, so their values can only come from the reset.
  EXPECT_TRUE(WinSetSysColors(HWND_DESKTOP, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr));
  EXPECT_EQ(Clr(SYSCLR_WINDOW), 0xFFFFFF);
  EXPECT_EQ(Clr(SYSCLR_HELPTEXT), 0x000000);
}

TEST_F(SystemValues, TheAlarmRingsTheScreensBellUnlessSwitchedOff) {
  // The bell count keeps growing, so the test compares against its value at the start.
  const ULONG start = os2screen::BellCount();
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  EXPECT_EQ(os2screen::BellCount(), start + 2);
  EXPECT_FALSE(WinAlarm(HWND_DESKTOP, WA_CWINALARMS));
  EXPECT_FALSE(WinAlarm(0x80FFFFFF, WA_NOTE));
  EXPECT_EQ(os2screen::BellCount(), start + 2);

  // TearDown switches the alarm back on, even if a later check fails.
  ASSERT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_ALARM, FALSE));
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_WARNING)) << "silence is no failure";
  EXPECT_EQ(os2screen::BellCount(), start + 2);
}

}  // namespace
