// Presentation parameters: values kept byte for byte, inheritance through the owner and
// the parent chains, colour indexes given as RGB, and WM_PRESPARAMCHANGED to the window
// and to the windows that inherit from it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "os2.h"
#include "testsupport/window_thread.h"

namespace {

// The WM_PRESPARAMCHANGED messages the test windows received: window and id.
struct Log {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<HWND, ULONG>> changes;
};
Log gLog;

MRESULT EXPENTRY LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PRESPARAMCHANGED) {
    std::lock_guard lock(gLog.mutex);
    gLog.changes.emplace_back(hwnd, LONGFROMMP(mp1));
    gLog.cv.notify_all();
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::vector<std::pair<HWND, ULONG>> TakeChanges() {
  std::lock_guard lock(gLog.mutex);
  return std::exchange(gLog.changes, {});
}

constexpr char kClass[] = "PresParamTest";
const char kFont[] = "8.Helv";

class PresParams : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab_, kClass, LoggingProc, 0, 0));
    // main > child > grandchild; dialog (a top-level window owned by main) > control.
    main_ = Make(HWND_DESKTOP, NULLHANDLE, 1);
    child_ = Make(main_, main_, 2);
    grandchild_ = Make(child_, child_, 3);
    dialog_ = Make(HWND_DESKTOP, main_, 4);
    control_ = Make(dialog_, dialog_, 5);
    TakeChanges();
  }
  void TearDown() override {
    WinDestroyWindow(dialog_);
    WinDestroyWindow(main_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HWND Make(HWND parent, HWND owner, ULONG id) {
    HWND hwnd = WinCreateWindow(parent, kClass, "", WS_VISIBLE, 0, 0, 50, 50, owner, HWND_TOP, id,
                                nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
  }
  // The value a window finds for id (inherited unless fs says otherwise), "" for none.
  std::string Query(HWND hwnd, ULONG id, ULONG fs = 0, ULONG* found = nullptr) {
    char buffer[64];
    ULONG idFound = 0;
    ULONG cb = WinQueryPresParam(hwnd, id, 0, &idFound, sizeof buffer, buffer, fs);
    if (found) *found = idFound;
    return std::string(buffer, cb);
  }
  void SetFont(HWND hwnd, const char* font) {
    ASSERT_TRUE(WinSetPresParam(hwnd, PP_FONTNAMESIZE, ULONG(std::strlen(font) + 1),
                                const_cast<char*>(font)));
  }
  static std::string Value(const char* font) { return std::string(font, std::strlen(font) + 1); }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND main_ = NULLHANDLE, child_ = NULLHANDLE, grandchild_ = NULLHANDLE;
  HWND dialog_ = NULLHANDLE, control_ = NULLHANDLE;
};

using Changes = std::vector<std::pair<HWND, ULONG>>;

TEST_F(PresParams, ValuesRoundTripByteForByte) {
  SetFont(child_, kFont);
  ULONG found = 0;
  EXPECT_EQ(Query(child_, PP_FONTNAMESIZE, 0, &found), Value(kFont));
  EXPECT_EQ(found, ULONG(PP_FONTNAMESIZE));

  LONG rgb = 0x00C0C0C0;
  ASSERT_TRUE(WinSetPresParam(child_, PP_BACKGROUNDCOLOR, sizeof rgb, &rgb));
  LONG back = -1;
  EXPECT_EQ(WinQueryPresParam(child_, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof back, &back, 0), 4u);
  EXPECT_EQ(back, 0x00C0C0C0);

  // Any bytes: NULs inside, blanks at the end, a value replaced by a shorter one.
  const std::string binary("a\0b  ", 5);
  ASSERT_TRUE(WinSetPresParam(child_, PP_USER + 1, 5, const_cast<char*>(binary.data())));
  EXPECT_EQ(Query(child_, PP_USER + 1), binary);
  ASSERT_TRUE(WinSetPresParam(child_, PP_USER + 1, 2, const_cast<char*>("zz")));
  EXPECT_EQ(Query(child_, PP_USER + 1), "zz");

  // A buffer smaller than the value takes its first bytes.
  char two[2] = {};
  EXPECT_EQ(WinQueryPresParam(child_, PP_FONTNAMESIZE, 0, nullptr, 2, two, 0), 2u);
  EXPECT_EQ(std::string(two, 2), "8.");
}

TEST_F(PresParams, InheritedThroughOwnerThenParent) {
  SetFont(main_, kFont);
  for (HWND hwnd : {child_, grandchild_, dialog_, control_}) {
    SCOPED_TRACE(hwnd);
    EXPECT_EQ(Query(hwnd, PP_FONTNAMESIZE), Value(kFont));
    EXPECT_EQ(Query(hwnd, PP_FONTNAMESIZE, QPF_NOINHERIT), "");
  }
  // The dialog's parent is the desktop: a desktop value does not beat the owner's.
  SetFont(HWND_DESKTOP, "10.System Proportional");
  EXPECT_EQ(Query(control_, PP_FONTNAMESIZE), Value(kFont));
  // A nearer window's value wins.
  SetFont(dialog_, "9.WarpSans");
  EXPECT_EQ(Query(control_, PP_FONTNAMESIZE), Value("9.WarpSans"));
  EXPECT_EQ(Query(grandchild_, PP_FONTNAMESIZE), Value(kFont));
  EXPECT_TRUE(WinRemovePresParam(HWND_DESKTOP, PP_FONTNAMESIZE));
  EXPECT_TRUE(WinRemovePresParam(main_, PP_FONTNAMESIZE));
  EXPECT_EQ(Query(grandchild_, PP_FONTNAMESIZE), "");
  EXPECT_EQ(Query(control_, PP_FONTNAMESIZE), Value("9.WarpSans"));
}

TEST_F(PresParams, ChangesReachTheWindowAndItsInheritorsAndRepaint) {
  SetFont(child_, "9.WarpSans");
  TakeChanges();
  for (HWND hwnd : {main_, child_, grandchild_, dialog_, control_})
    WinValidateRect(hwnd, nullptr, FALSE);

  SetFont(main_, kFont);
  // child_ and grandchild_ keep child_'s own value, so they hear nothing.
  EXPECT_EQ(
      TakeChanges(),
      (Changes{{main_, PP_FONTNAMESIZE}, {dialog_, PP_FONTNAMESIZE}, {control_, PP_FONTNAMESIZE}}));
  RECTL update{};
  EXPECT_TRUE(WinQueryUpdateRect(main_, &update));
  EXPECT_TRUE(WinQueryUpdateRect(control_, &update));
  EXPECT_FALSE(WinQueryUpdateRect(grandchild_, &update));

  // A removal tells those that inherited the value, which now find main_'s.
  EXPECT_TRUE(WinRemovePresParam(child_, PP_FONTNAMESIZE));
  EXPECT_EQ(TakeChanges(), (Changes{{child_, PP_FONTNAMESIZE}, {grandchild_, PP_FONTNAMESIZE}}));
  EXPECT_EQ(Query(grandchild_, PP_FONTNAMESIZE), Value(kFont));

  // Removing what is not there changes nothing and tells no one.
  EXPECT_FALSE(WinRemovePresParam(child_, PP_FONTNAMESIZE));
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(PresParams, ColourIndexesComeBackAsRgb) {
  LONG index = SYSCLR_DIALOGBACKGROUND;
  ASSERT_TRUE(WinSetPresParam(dialog_, PP_BACKGROUNDCOLORINDEX, sizeof index, &index));
  LONG rgb = 0;
  ULONG found = 0;
  // Either id, the index one as RGB: the control finds its dialog's.
  EXPECT_EQ(WinQueryPresParam(control_, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &found,
                              sizeof rgb, &rgb, QPF_ID2COLORINDEX),
            4u);
  EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLORINDEX));
  EXPECT_EQ(rgb, WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  // Without the flag the index itself comes back.
  EXPECT_EQ(WinQueryPresParam(control_, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof rgb, &rgb, 0),
            4u);
  EXPECT_EQ(rgb, SYSCLR_DIALOGBACKGROUND);

  // On one window the first id wins; a nearer window beats a farther one.
  LONG red = CLR_RED;
  ASSERT_TRUE(WinSetPresParam(control_, PP_BACKGROUNDCOLORINDEX, sizeof red, &red));
  LONG mainRgb = 0x00112233;
  ASSERT_TRUE(WinSetPresParam(dialog_, PP_BACKGROUNDCOLOR, sizeof mainRgb, &mainRgb));
  EXPECT_EQ(WinQueryPresParam(dialog_, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &found,
                              sizeof rgb, &rgb, QPF_ID2COLORINDEX),
            4u);
  EXPECT_EQ(rgb, 0x00112233);
  EXPECT_EQ(WinQueryPresParam(control_, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &found,
                              sizeof rgb, &rgb, QPF_ID2COLORINDEX | QPF_PURERGBCOLOR),
            4u);
  EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLORINDEX));
  EXPECT_EQ(rgb, RGB_RED);
  EXPECT_EQ(WinQueryPresParam(control_, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof rgb, &rgb,
                              QPF_ID1COLORINDEX),
            4u);
  EXPECT_EQ(rgb, RGB_RED);

  // An index that names no colour is not found.
  LONG bogus = 1000;
  ASSERT_TRUE(WinSetPresParam(child_, PP_FOREGROUNDCOLORINDEX, sizeof bogus, &bogus));
  EXPECT_EQ(WinQueryPresParam(child_, PP_FOREGROUNDCOLORINDEX, 0, &found, sizeof rgb, &rgb,
                              QPF_ID1COLORINDEX),
            0u);
}

TEST_F(PresParams, BadCallsFailWithTheirError) {
  char buffer[8];
  const HWND gone = Make(main_, main_, 9);
  ASSERT_TRUE(WinDestroyWindow(gone));
  EXPECT_FALSE(WinSetPresParam(gone, PP_FONTNAMESIZE, 7, const_cast<char*>(kFont)));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  EXPECT_EQ(WinQueryPresParam(gone, PP_FONTNAMESIZE, 0, nullptr, 8, buffer, 0), 0u);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinRemovePresParam(gone, PP_FONTNAMESIZE));

  EXPECT_FALSE(WinSetPresParam(main_, PP_FONTNAMESIZE, 0, const_cast<char*>(kFont)));
  EXPECT_FALSE(WinSetPresParam(main_, PP_FONTNAMESIZE, 7, nullptr));
  EXPECT_FALSE(WinSetPresParam(main_, 0, 7, const_cast<char*>(kFont)));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
  EXPECT_EQ(WinQueryPresParam(main_, PP_FONTNAMESIZE, 0, nullptr, 8, buffer, 0x100), 0u);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_FLAG);
  EXPECT_EQ(WinQueryPresParam(main_, PP_FONTNAMESIZE, 0, nullptr, 0, buffer, 0), 0u);
  EXPECT_EQ(WinQueryPresParam(main_, 0, 0, nullptr, 8, buffer, 0), 0u);
  EXPECT_TRUE(TakeChanges().empty());
}

// A creation block may hold a parameter without bytes: it reads back as nothing.
TEST_F(PresParams, AnEmptyParameterOfTheCreationBlockCopiesNothing) {
  const ULONG block[] = {2 * sizeof(ULONG), PP_FONTNAMESIZE, 0};
  const HWND hwnd = WinCreateWindow(main_, kClass, "", WS_VISIBLE, 0, 0, 10, 10, main_, HWND_TOP,
                                    8, nullptr, const_cast<ULONG*>(block));
  ASSERT_NE(hwnd, NULLHANDLE);
  char buffer[8] = "x";
  ULONG found = 0;
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer,
                              QPF_NOINHERIT),
            0u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, 0, nullptr, QPF_NOINHERIT), 0u);
}

// A window of another thread hears of the change on its own thread.
TEST(PresParamsThreads, TheChangeIsSentToTheWindowsThread) {
  setenv("PM_SCREEN", "headless", 1);
  HWND window = NULLHANDLE;
  testsupport::WindowThread gui(
      [&](HAB hab) {
        WinRegisterClass(hab, kClass, LoggingProc, 0, 0);
        window = WinCreateWindow(HWND_DESKTOP, kClass, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                                 1, nullptr, nullptr);
      },
      [&] { WinDestroyWindow(window); });
  ASSERT_NE(window, NULLHANDLE);
  TakeChanges();
  // WinSetPresParam returns once the window has answered.
  ASSERT_TRUE(WinSetPresParam(window, PP_FONTNAMESIZE, 7, const_cast<char*>(kFont)));
  EXPECT_EQ(TakeChanges(), (Changes{{window, PP_FONTNAMESIZE}}));
}

}  // namespace
