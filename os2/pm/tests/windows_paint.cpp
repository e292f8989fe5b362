// Update areas and WM_PAINT: the loop paints parents before children, CS_SYNCPAINT paints
// at once, updating can be held back, and WinBeginPaint clips to and validates the area.
#include <cstring>

#include "windows_fixture.h"

using namespace wintest;

namespace {

class Paint : public WindowsTest {
 protected:
  std::vector<HWND> Painted() {
    std::vector<HWND> out;
    for (const Event& e : Recorder::Get().events) {
      if (e.msg == WM_PAINT) out.push_back(e.hwnd);
    }
    return out;
  }
  RECTL UpdateRect(HWND hwnd) {
    RECTL r{-1, -1, -1, -1};
    WinQueryUpdateRect(hwnd, &r);
    return r;
  }
};

bool Same(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST_F(Paint, LoopPaintsParentsBeforeChildrenOnce) {
  Watch({WM_PAINT});
  HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Make(top, 10, 10, 50, 50);
  HWND hidden = Make(top, 0, 0, 10, 10, 0);
  Pump();
  EXPECT_EQ(Painted(), (std::vector<HWND>{top, child}));
  // The order is the tree's, whatever the order of invalidation; WinDefWindowProc
  // validates, so each window paints once.
  Watch({WM_PAINT});
  ASSERT_TRUE(WinInvalidateRect(child, nullptr, FALSE));
  ASSERT_TRUE(WinInvalidateRect(top, nullptr, FALSE));
  ASSERT_TRUE(WinInvalidateRect(hidden, nullptr, FALSE));
  Pump();
  EXPECT_EQ(Painted(), (std::vector<HWND>{top, child}));
  // Children come along when asked for.
  Watch({WM_PAINT});
  ASSERT_TRUE(WinInvalidateRect(top, nullptr, TRUE));
  Pump();
  EXPECT_EQ(Painted(), (std::vector<HWND>{top, child}));
}

TEST_F(Paint, UpdateAreaIsABoundingRectangle) {
  HWND hwnd = Make(HWND_DESKTOP, 0, 0, 100, 100);
  Pump();
  EXPECT_FALSE(WinQueryUpdateRect(hwnd, nullptr));
  const RECTL a{10, 10, 20, 20}, b{50, 5, 60, 15}, outside{90, 90, 200, 200};
  WinInvalidateRect(hwnd, &a, FALSE);
  WinInvalidateRect(hwnd, &b, FALSE);
  EXPECT_TRUE(Same(UpdateRect(hwnd), RECTL{10, 5, 60, 20}));
  WinInvalidateRect(hwnd, &outside, FALSE);  // clipped to the window
  EXPECT_TRUE(Same(UpdateRect(hwnd), RECTL{10, 5, 100, 100}));
  const RECTL band{0, 0, 100, 50};  // a band across the bottom is taken out
  WinValidateRect(hwnd, &band, FALSE);
  EXPECT_TRUE(Same(UpdateRect(hwnd), RECTL{10, 50, 100, 100}));

  RECTL paint{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &paint);
  ASSERT_NE(hps, NULLHANDLE);
  EXPECT_TRUE(Same(paint, RECTL{10, 50, 100, 100}));
  EXPECT_FALSE(WinQueryUpdateRect(hwnd, nullptr));  // valid from WinBeginPaint on
  EXPECT_TRUE(WinEndPaint(hps));
  EXPECT_FALSE(WinEndPaint(hps));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HPS);
}

TEST_F(Paint, SyncPaintWindowsPaintAtOnce) {
  HWND sync = Make(HWND_DESKTOP, 0, 0, 50, 50, WS_VISIBLE, NULLHANDLE, 0, kSyncClass);
  HWND plain = Make(HWND_DESKTOP, 0, 0, 50, 50);
  Pump();
  Watch({WM_PAINT});
  WinInvalidateRect(sync, nullptr, FALSE);
  WinInvalidateRect(plain, nullptr, FALSE);
  EXPECT_EQ(Painted(), (std::vector<HWND>{sync}));
  ASSERT_TRUE(WinUpdateWindow(plain));  // paints now, without the loop
  EXPECT_EQ(Painted(), (std::vector<HWND>{sync, plain}));
  Pump();
  EXPECT_EQ(Painted().size(), 2u);
}

TEST_F(Paint, DisabledUpdatingHoldsPaintingBack) {
  HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Make(top, 0, 0, 10, 10, WS_VISIBLE, NULLHANDLE, 0, kSyncClass);
  Pump();
  ASSERT_TRUE(WinEnableWindowUpdate(top, FALSE));
  Watch({WM_PAINT});
  WinInvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(Painted().empty());  // the sync-paint child waits too
  ASSERT_TRUE(WinEnableWindowUpdate(top, TRUE));
  Pump();
  EXPECT_EQ(Painted(), (std::vector<HWND>{child, top}));  // the sync child at once, then the loop
}

TEST_F(Paint, SizeChangesInvalidateNewPelsOrAll) {
  ASSERT_TRUE(WinRegisterClass(hab_, "WinTestSizeRedraw", RecordingProc, CS_SIZEREDRAW, 0));
  HWND keep = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND redraw = Make(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, NULLHANDLE, 0, "WinTestSizeRedraw");
  Pump();
  for (HWND h : {keep, redraw}) WinSetWindowPos(h, NULLHANDLE, 0, 0, 150, 100, SWP_SIZE);
  EXPECT_TRUE(Same(UpdateRect(keep), RECTL{100, 0, 150, 100}));
  EXPECT_TRUE(Same(UpdateRect(redraw), RECTL{0, 0, 150, 100}));
  Pump();
  // Shrinking leaves nothing new to paint without CS_SIZEREDRAW.
  WinSetWindowPos(keep, NULLHANDLE, 0, 0, 50, 50, SWP_SIZE);
  EXPECT_FALSE(WinQueryUpdateRect(keep, nullptr));
}

TEST_F(Paint, PresentationSpaceFontComesFromThePresParams) {
  HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Make(top, 0, 0, 10, 10);
  const char font[] = "14.Courier";
  ASSERT_TRUE(WinSetPresParam(top, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
  auto faceOf = [](HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return std::make_pair(std::string(fm.szFacename), fm.sNominalPointSize);
  };
  auto [face, size] = faceOf(child);  // inherited from the parent
  EXPECT_NE(face.find("Courier"), std::string::npos) << face;
  EXPECT_EQ(size, 140);
  HWND lone = Make(HWND_DESKTOP, 0, 0, 10, 10);
  EXPECT_NE(faceOf(lone).first.find("Helv"), std::string::npos) << faceOf(lone).first;
}

}  // namespace
