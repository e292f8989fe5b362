// Creating and destroying windows: message order, owned windows, refused creation,
// stale handles, classes, presentation parameters at creation and window text.
#include <cstring>
#include <string>

#include "windows_fixture.h"

using namespace wintest;

namespace {

// Follows windows from creation to destruction: which messages they get and in what order, what
// their procedures see in WM_CREATE, how creation is refused, and what a handle answers once its
// window is gone. It also covers class lookup, subclassing, window text and numbers in dialog
// items. Tests that call WinCreateWindow themselves add the new window to made_, the others use
// Make. A window procedure gets no context argument, so those written here hand their findings
// back through globals, statics or the window text. Error codes are read right after the call that
// failed, since reading one also resets it.
class Lifecycle : public WindowsTest {};

TEST_F(Lifecycle, CreateSendsCreateThenSizeThenShow) {
  // Watch comes before Make here, because the messages of the creation itself are the subject.
  Watch({WM_CREATE, WM_ADJUSTWINDOWPOS, WM_SIZE, WM_SHOW});
  HWND hwnd = Make(HWND_DESKTOP, 10, 20, 100, 50);
  ASSERT_NE(hwnd, NULLHANDLE);
  // WM_ADJUSTWINDOWPOS comes twice, once before the window gets its size and once before it is
  // shown.
  std::vector<std::pair<HWND, ULONG>> expected = {{hwnd, WM_CREATE},
                                                  {hwnd, WM_ADJUSTWINDOWPOS},
                                                  {hwnd, WM_SIZE},
                                                  {hwnd, WM_ADJUSTWINDOWPOS},
                                                  {hwnd, WM_SHOW}};
  EXPECT_EQ(Seq(), expected);
  // Entry 2 is the WM_SIZE. A new window grows from nothing, so both halves of the old size are 0
  // and the new size is 100 by 50.
  const Event& size = Recorder::Get().events[2];
  EXPECT_EQ(LONGFROMMP(size.mp1), 0u);
  EXPECT_EQ(SHORT1FROMMP(size.mp2), 100);
  EXPECT_EQ(SHORT2FROMMP(size.mp2), 50);
  EXPECT_TRUE(WinIsWindowVisible(hwnd));

  // A zero-sized hidden window gets WM_CREATE only.
  Watch({WM_CREATE, WM_ADJUSTWINDOWPOS, WM_SIZE, WM_SHOW});
  HWND bare = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  EXPECT_EQ(Seq(), (std::vector<std::pair<HWND, ULONG>>{{bare, WM_CREATE}}));
}

// Filled by CreateCopyingProc during WM_CREATE and read by the test after WinCreateWindow returns.
CREATESTRUCT gCreateStruct;
void* gCreateCtlData;

// Saves both parameters of WM_CREATE: mp1 is the control data pointer, mp2 the CREATESTRUCT. The
// structure is copied by value, but its text pointer would dangle later, so the text is compared
// here and the saved pointer cleared. Passing the message on to WinDefWindowProc lets the creation
// go ahead.
MRESULT CreateCopyingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    gCreateCtlData = PVOIDFROMMP(mp1);
    gCreateStruct = *static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
    gCreateStruct.pszText = nullptr;  // only valid during the call
    EXPECT_STREQ(static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2))->pszText, "Title");
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Lifecycle, CreateStructCarriesTheArguments) {
  ASSERT_TRUE(WinRegisterClass(hab_, "WinTestCreateCopy", CreateCopyingProc, 0, 0));
  HWND owner = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  int ctl = 42;
  // Position, size and id all have different values, so two fields swapped in the CREATESTRUCT
  // would show. For ctl only the address matters, not the 42 in it.
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "WinTestCreateCopy", "Title", 0, 1, 2, 3, 4, owner,
                              HWND_TOP, 77, &ctl, nullptr);
  made_.push_back(hwnd);
  EXPECT_EQ(gCreateCtlData, &ctl);
  EXPECT_EQ(gCreateStruct.pCtlData, &ctl);
  EXPECT_EQ(gCreateStruct.id, 77u);
  EXPECT_EQ(gCreateStruct.hwndOwner, owner);
  // The procedure sees the real handle of the object window, not the HWND_OBJECT constant that was
  // passed.
  EXPECT_EQ(gCreateStruct.hwndParent, WinQueryObjectWindow(HWND_DESKTOP));
  EXPECT_EQ(gCreateStruct.x, 1);
  EXPECT_EQ(gCreateStruct.y, 2);
  EXPECT_EQ(gCreateStruct.cx, 3);
  EXPECT_EQ(gCreateStruct.cy, 4);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 77);
}

// Answers TRUE to WM_CREATE, which stops the creation. The rest goes to RecordingProc, so the
// WM_DESTROY that follows is recorded.
MRESULT RefusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return MRFROMSHORT(TRUE);
  return RecordingProc(hwnd, msg, mp1, mp2);
}

TEST_F(Lifecycle, TrueFromCreateRefusesTheWindow) {
  ASSERT_TRUE(WinRegisterClass(hab_, "WinTestRefusing", RefusingProc, 0, 0));
  HWND parent = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  Watch({WM_DESTROY});
  HWND hwnd = WinCreateWindow(parent, "WinTestRefusing", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr);
  EXPECT_EQ(hwnd, NULLHANDLE);
  EXPECT_EQ(Recorder::Get().events.size(), 1u);  // the refused window got its WM_DESTROY
  // The refused window is no longer linked under its parent.
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), NULLHANDLE);
}

// Five windows go with top: itself, its child and grandchild, and the two owned ones. owned is a
// child of the desktop and ownedByChild of the object window, so only ownership takes them along.
// The order among grandchild and the owned windows is left open; each just has to follow its own
// parent or owner.
TEST_F(Lifecycle, DestroyGoesParentFirstAndTakesOwnedWindows) {
  HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = Make(top, 0, 0, 10, 10);
  HWND grandchild = Make(child, 0, 0, 5, 5);
  HWND owned = Make(HWND_DESKTOP, 50, 50, 20, 20, WS_VISIBLE, top);
  HWND ownedByChild = Make(HWND_OBJECT, 0, 0, 0, 0, 0, child);
  HWND unrelated = Make(HWND_DESKTOP, 0, 0, 10, 10);
  Watch({WM_DESTROY});
  ASSERT_TRUE(WinDestroyWindow(top));
  auto seq = Seq();
  ASSERT_EQ(seq.size(), 5u);
  EXPECT_EQ(seq[0].first, top);
  // Index of the window's WM_DESTROY in the recording. A window without one gets seq.size(), which
  // is later than every real entry.
  auto position = [&](HWND h) {
    return std::find(seq.begin(), seq.end(), std::make_pair(h, ULONG{WM_DESTROY})) - seq.begin();
  };
  EXPECT_LT(position(child), position(grandchild));
  EXPECT_LT(position(child), position(ownedByChild));
  EXPECT_LT(position(top), position(owned));
  for (HWND h : {top, child, grandchild, owned, ownedByChild}) EXPECT_FALSE(WinIsWindow(hab_, h));
  EXPECT_TRUE(WinIsWindow(hab_, unrelated));
}

TEST_F(Lifecycle, StaleHandlesFailCleanlyForEver) {
  HWND hwnd = Make(HWND_DESKTOP, 0, 0, 10, 10);
  ASSERT_TRUE(WinDestroyWindow(hwnd));
  HWND next = Make(HWND_DESKTOP, 0, 0, 10, 10);
  EXPECT_GT(next, hwnd);  // handles are not reused
  // Clears an error left from before, so that the loop sees only what its own calls set.
  WinGetLastError(hab_);
  RECTL rcl;
  SWP swp;
  POINTL pt{0, 0};
  char text[8];
  // Each entry turns the result of its call into true for success, so the loop can expect false
  // from all of them whatever type the function returns. The name only labels a failure and picks
  // out IsWindow.
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"IsWindow", [&] { return WinIsWindow(hab_, hwnd) != FALSE; }},
      {"Destroy", [&] { return WinDestroyWindow(hwnd) != FALSE; }},
      {"SetWindowPos", [&] { return WinSetWindowPos(hwnd, 0, 1, 1, 1, 1, SWP_MOVE) != FALSE; }},
      {"QueryWindowRect", [&] { return WinQueryWindowRect(hwnd, &rcl) != FALSE; }},
      {"QueryWindowPos", [&] { return WinQueryWindowPos(hwnd, &swp) != FALSE; }},
      {"SetULong", [&] { return WinSetWindowULong(hwnd, 0, 1) != FALSE; }},
      {"SetText", [&] { return WinSetWindowText(hwnd, "x") != FALSE; }},
      {"QueryText", [&] { return WinQueryWindowText(hwnd, sizeof text, text) != 0; }},
      {"Show", [&] { return WinShowWindow(hwnd, TRUE) != FALSE; }},
      {"Enable", [&] { return WinEnableWindow(hwnd, FALSE) != FALSE; }},
      {"Invalidate", [&] { return WinInvalidateRect(hwnd, nullptr, FALSE) != FALSE; }},
      {"GetPS", [&] { return WinGetPS(hwnd) != NULLHANDLE; }},
      {"SetFocus", [&] { return WinSetFocus(HWND_DESKTOP, hwnd) != FALSE; }},
      {"SetParent", [&] { return WinSetParent(hwnd, HWND_DESKTOP, FALSE) != FALSE; }},
      {"QueryWindow", [&] { return WinQueryWindow(hwnd, QW_PARENT) != NULLHANDLE; }},
      {"Map", [&] { return WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1) != FALSE; }},
      {"Subclass", [&] { return WinSubclassWindow(hwnd, RecordingProc) != nullptr; }},
      {"Capture", [&] { return WinSetCapture(HWND_DESKTOP, hwnd) != FALSE; }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_FALSE(call()) << name;
    // Asking whether a handle is a window is a proper question even for a stale one, so
    // WinIsWindow answers FALSE and no error code is checked.
    if (std::string(name) != "IsWindow") {
      EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND) << name;
    }
  }
}

TEST_F(Lifecycle, BadCreationArgumentsFail) {
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                            nullptr),
            NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
  EXPECT_EQ(
      WinCreateWindow(0x80FFFFFF, kClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr),
      NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  // A PRESPARAMS block whose parameter runs past its length.
  struct {
    // cb counts the bytes after itself: 4 for id, 4 for len and 4 for the data make 12. len claims
    // 40 bytes where only 4 are left, so the block has to be refused rather than read past its
    // end.
    ULONG cb = 12;
    ULONG id = PP_FONTNAMESIZE;
    ULONG len = 40;
    char bytes[4] = "8.H";
  } bad;
  EXPECT_EQ(WinCreateWindow(HWND_OBJECT, kClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, &bad),
            NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
  // No queue on this thread: no windows.
  std::thread([] {
    EXPECT_EQ(
        WinCreateWindow(HWND_OBJECT, kClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr),
        NULLHANDLE);
    // The error belongs to the thread that made the call, so it is read in here, with 0 because
    // this thread has no anchor block of its own.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_NO_MSG_QUEUE);
  }).join();
}

TEST_F(Lifecycle, PresParamsAreThereAtCreate) {
  struct {
    // Two parameters follow, each an id and a length (8 bytes) and then its data: 8 for "10.Helv"
    // with its terminator, 4 for the colour, 28 in all.
    ULONG cb = 8 + 8 + 8 + 4;
    ULONG id1 = PP_FONTNAMESIZE;
    ULONG len1 = 8;
    char font[8] = "10.Helv";
    ULONG id2 = PP_FOREGROUNDCOLOR;
    ULONG len2 = 4;
    ULONG rgb = 0x123456;
  } pp;
  char fontAtCreate[32] = {};
  ULONG found = 0;
  ASSERT_TRUE(WinRegisterClass(
      hab_, "WinTestPresParams",
      [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_CREATE) {
          char buf[32] = {};
          ULONG id = 0;
          // QPF_NOINHERIT limits the query to the window's own parameters. The lambda cannot
          // capture anything as a window procedure, so it leaves the font it found as the window
          // text, which the test reads back below.
          WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &id, sizeof buf, buf, QPF_NOINHERIT);
          WinSetWindowText(hwnd, buf);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      },
      0, 0));
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "WinTestPresParams", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                              nullptr, &pp);
  ASSERT_NE(hwnd, NULLHANDLE);
  made_.push_back(hwnd);
  WinQueryWindowText(hwnd, sizeof fontAtCreate, fontAtCreate);
  EXPECT_STREQ(fontAtCreate, "10.Helv");
  ULONG rgb = 0;
  // The return value is the length of the data, 4 bytes for a colour.
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_FOREGROUNDCOLOR, 0, &found, sizeof rgb, &rgb, 0), 4u);
  EXPECT_EQ(rgb, 0x123456u);
}

TEST_F(Lifecycle, ClassesByNameAndNumber) {
  CLASSINFO info{};
  ASSERT_TRUE(WinQueryClassInfo(hab_, kClass, &info));
  EXPECT_EQ(info.cbWindowData, kWords);
  EXPECT_EQ(info.flClassStyle, static_cast<ULONG>(CS_MOVENOTIFY));
  EXPECT_TRUE(WinQueryClassInfo(hab_, WC_FRAME, &info));
  EXPECT_EQ(info.cbWindowData, static_cast<ULONG>(FRAME_CLASS_WINDOW_WORDS));
  // A predefined class can also be named by "#" and its number, and leading zeros do not matter:
  // "#1" and "#0001" both find a class.
  EXPECT_TRUE(WinQueryClassInfo(hab_, "#1", &info));
  EXPECT_TRUE(WinQueryClassInfo(hab_, "#0001", &info));
  EXPECT_FALSE(WinQueryClassInfo(hab_, "NoSuchClass", &info));
  EXPECT_FALSE(WinRegisterClass(hab_, WC_BUTTON, RecordingProc, 0, 0));  // predefined stay
  EXPECT_FALSE(WinRegisterClass(hab_, "", RecordingProc, 0, 0));
  EXPECT_FALSE(WinRegisterClass(hab_, "NoProc", nullptr, 0, 0));

  HWND button =
      WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  made_.push_back(button);
  char name[16];
  // The window is of class WC_STATIC, number 5, so its name reads "#5" and the length without the
  // terminator is 2.
  EXPECT_EQ(WinQueryClassName(button, sizeof name, name), 2);
  EXPECT_STREQ(name, "#5");
  EXPECT_EQ(WinQueryClassName(button, 2, name), 1);  // truncated, still terminated
  EXPECT_STREQ(name, "#");
  // Class styles that are window styles too show in the window's style.
  HWND sync = Make(HWND_OBJECT, 0, 0, 0, 0, 0, NULLHANDLE, 0, kSyncClass);
  EXPECT_TRUE(WinQueryWindowULong(sync, QWL_STYLE) & WS_SYNCPAINT);
}

TEST_F(Lifecycle, SubclassAnswersTheOldProcedure) {
  HWND hwnd = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  // Static because the lambda must convert to a plain window procedure and so cannot capture. They
  // also outlive the test body, in case the window still gets messages after it.
  static PFNWP previous;
  static int seen;
  // Statics keep their value when the test is run again in the same process, so the count starts
  // over here.
  seen = 0;
  previous = WinSubclassWindow(hwnd, [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
    if (m == WM_USER) ++seen;
    return previous(h, m, a, b);
  });
  EXPECT_EQ(previous, &RecordingProc);
  Watch({WM_USER});
  WinSendMsg(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(Recorder::Get().events.size(), 1u);  // the old procedure still ran
  // A null procedure is refused, which shows as a null answer in place of the old procedure.
  EXPECT_EQ(WinSubclassWindow(hwnd, nullptr), nullptr);
}

TEST_F(Lifecycle, WindowTextRoundTrip) {
  HWND hwnd = WinCreateWindow(HWND_OBJECT, kClass, "first", 0, 0, 0, 0, 0, 0, HWND_TOP, 5, nullptr,
                              nullptr);
  made_.push_back(hwnd);
  char buf[16];
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof buf, buf), 5);
  EXPECT_STREQ(buf, "first");
  ASSERT_TRUE(WinSetWindowText(hwnd, "a longer text"));
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 13);
  // A buffer of 5 holds 4 characters and the terminator, so "a longer text" comes back as "a lo"
  // and the return value is 4.
  EXPECT_EQ(WinQueryWindowText(hwnd, 5, buf), 4);  // cut to the buffer, terminated
  EXPECT_STREQ(buf, "a lo");
  // With no room even for a terminator, the answer is 0.
  EXPECT_EQ(WinQueryWindowText(hwnd, 0, buf), 0);
  // A null text empties the window text.
  ASSERT_TRUE(WinSetWindowText(hwnd, nullptr));
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 0);
}

TEST_F(Lifecycle, DialogItemNumbers) {
  HWND dlg = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  Make(dlg, 0, 0, 0, 0, 0, NULLHANDLE, 10);
  // The number travels as a USHORT, so -12 is passed as 65524; TRUE makes it be read as signed and
  // written as "-12".
  ASSERT_TRUE(WinSetDlgItemShort(dlg, 10, static_cast<USHORT>(-12), TRUE));
  char buf[16];
  WinQueryDlgItemText(dlg, 10, sizeof buf, buf);
  EXPECT_STREQ(buf, "-12");
  // One text, how it is to be read and what should come out. value is a SHORT because that is what
  // WinQueryDlgItemShort writes into, and it is compared only when ok is true.
  struct Case {
    const char* text;
    BOOL fSigned;
    bool ok;
    SHORT value;
  };
  // Blanks around the number are accepted, but an empty text, a lone "-" or trailing letters are
  // not. Signed numbers end at 32767 and unsigned ones at 65535, which read back through a SHORT
  // is -1. A minus sign is refused when the number is to be unsigned.
  const Case cases[] = {
      {"123", FALSE, true, 123},  {" 42 ", TRUE, true, 42},     {"-5", TRUE, true, -5},
      {"-5", FALSE, false, 0},    {"32767", TRUE, true, 32767}, {"32768", TRUE, false, 0},
      {"65535", FALSE, true, -1}, {"65536", FALSE, false, 0},   {"", TRUE, false, 0},
      {"12a", TRUE, false, 0},    {"-", TRUE, false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WinSetDlgItemText(dlg, 10, c.text));
    SHORT value = 0;
    EXPECT_EQ(WinQueryDlgItemShort(dlg, 10, &value, c.fSigned) != FALSE, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // No child has the id 99, and the missing item is reported as a bad window handle.
  EXPECT_FALSE(WinSetDlgItemText(dlg, 99, "x"));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
}

}  // namespace
