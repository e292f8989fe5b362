// WinStoreWindowPos and WinRestoreWindowPos through a private user profile: place, state,
// restore rectangle and the frame's fonts and colours; clipping onto the desktop; a
// hidden frame stays hidden; missing and damaged entries change nothing.
#include <cstring>
#include <string>

#include "frames_fixture.h"

namespace frametest {
namespace {

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
constexpr const char* kApp = "FramesTest";

bool Minimized(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) != 0; }

// The returned length counts the closing NUL, which stays in the string: "10.Helv" gives 8
// characters. With QPF_NOINHERIT a font of the owner does not count, so a frame without its own
// font gives an empty string.
std::string Font(HWND hwnd) {
  char buf[64] = {};
  ULONG found = 0;
  const ULONG n =
      WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, QPF_NOINHERIT);
  return std::string(buf, n);
}

TEST_F(FramesTest, NormalPlaceAndFontRoundTrip) {
  const HWND frame = MakeFrame(kFlags, 150, 120, 420, 310);
  ASSERT_NE(frame, NULLHANDLE);
  const char font[] = "10.Helv";
  ASSERT_TRUE(WinSetPresParam(frame, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
  ASSERT_TRUE(WinStoreWindowPos(kApp, "Normal", frame));

  // Both the place and the font are changed first, so a restore that did nothing would fail; 150 +
  // 420 and 120 + 310 give the expected 570 and 430.
  WinSetWindowPos(frame, NULLHANDLE, 10, 10, 200, 100, SWP_MOVE | SWP_SIZE);
  WinRemovePresParam(frame, PP_FONTNAMESIZE);
  ASSERT_TRUE(WinRestoreWindowPos(kApp, "Normal", frame));
  EXPECT_EQ(PlaceIn(frame), (RECTL{150, 120, 570, 430}));
  EXPECT_EQ(Font(frame), std::string(font, sizeof font));
}

TEST_F(FramesTest, MinimizedFrameRoundTripKeepsItsRestoreRectangle) {
  const HWND frame = MakeFrame(kFlags, 200, 210, 300, 200);
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  ASSERT_TRUE(WinStoreWindowPos(kApp, "Minimized", frame));

  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  // This replaces the place a later restore would return to, so 200, 210, 500, 410 at the end can
  // only come from the stored entry.
  WinSetWindowPos(frame, NULLHANDLE, 40, 50, 500, 400, SWP_MOVE | SWP_SIZE);
  ASSERT_FALSE(Minimized(frame));
  ASSERT_TRUE(WinRestoreWindowPos(kApp, "Minimized", frame));
  EXPECT_TRUE(Minimized(frame));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  EXPECT_EQ(PlaceIn(frame), (RECTL{200, 210, 500, 410}));
}

TEST_F(FramesTest, RestoreKeepsPlacesBeyondTheDesktopAndLeavesHiddenFrameHidden) {
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const HWND frame = MakeFrame(kFlags, 100, 100, 300, 200, true, 0);
  ASSERT_NE(frame, NULLHANDLE);
  // These are edges, while WinSetWindowPos takes sizes: on a desktop 640 wide the first case runs
  // from 540 to 840 and is set as 300 wide and 200 high. Each must come back as stored, without
  // being clipped.
  const RECTL cases[] = {
      {cx - 100, -50, cx + 200, 150},  // off the right and bottom
      {-20, cy - 10, 80, cy + 190},    // off the left and top
      {10, 10, cx + 500, 60},          // wider than the desktop
      {30, 40, 30, 40},                // no size at all
  };
  for (const RECTL& stored : cases) {
    SCOPED_TRACE(stored.xLeft);
    WinSetWindowPos(frame, NULLHANDLE, stored.xLeft, stored.yBottom, stored.xRight - stored.xLeft,
                    stored.yTop - stored.yBottom, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WinStoreWindowPos(kApp, "Beyond", frame));
    // Differs from every case above, so a restore without effect is noticed.
    WinSetWindowPos(frame, NULLHANDLE, 5, 5, 50, 50, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WinRestoreWindowPos(kApp, "Beyond", frame));
    EXPECT_EQ(PlaceIn(frame), stored);
    EXPECT_FALSE(WinIsWindowVisible(frame));
  }
}

TEST_F(FramesTest, MissingDamagedOrBadEntriesChangeNothing) {
  const HWND frame = MakeFrame(kFlags, 100, 100, 300, 200);
  ASSERT_NE(frame, NULLHANDLE);
  const RECTL before = PlaceIn(frame);
  EXPECT_FALSE(WinRestoreWindowPos(kApp, "Never Stored", frame));

  ASSERT_TRUE(WinStoreWindowPos(kApp, "Damaged", frame));
  // The size is asked first so that the buffer holds the entry exactly; two of the damaged forms
  // are made from these bytes.
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, kApp, "Damaged", &size));
  std::string bytes(size, '\0');
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, kApp, "Damaged", bytes.data(), &size));
  // Two of these differ from a good entry by a single byte at the end, so a length that is merely
  // close must be refused too.
  const std::string damaged[] = {
      "garbage", bytes.substr(0, bytes.size() - 1),   // cut short
      bytes + "x",                                    // something after the end
      std::string("WPS1") + std::string(40, '\xFF'),  // a state and sizes out of range
  };
  for (const std::string& d : damaged) {
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, kApp, "Damaged", d.data(),
                                    static_cast<ULONG>(d.size())));
    EXPECT_FALSE(WinRestoreWindowPos(kApp, "Damaged", frame));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
    // The entry has to be checked whole before its place is applied, or a bad one could still move
    // the frame.
    EXPECT_EQ(PlaceIn(frame), before);
  }

  EXPECT_FALSE(WinStoreWindowPos(nullptr, "Key", frame));
  EXPECT_FALSE(WinStoreWindowPos(kApp, "", frame));
  EXPECT_FALSE(WinRestoreWindowPos(kApp, nullptr, frame));
  WinDestroyWindow(frame);
  EXPECT_FALSE(WinStoreWindowPos(kApp, "Stale", frame));
  // The handle is stale now, and the error must say so rather than blame the names.
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinRestoreWindowPos(kApp, "Damaged", frame));
}

}  // namespace
}  // namespace frametest
