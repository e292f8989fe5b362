// The top-level windows as a host desktop with a window for each one sees them: the
// snapshot of frames, a modal dialog, a pop-up menu and a minimized frame; what the host
// does to a window reaching its frame on the frame's thread; a new desktop size.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "data/dialogs_ids.h"
#include "frames_fixture.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"
#include "screen/backend.h"
#include "screen/window_system.h"
#include "top_levels.h"

namespace frametest {
namespace {

using os2screen::HostChange;
using os2screen::TopLevel;

constexpr ULONG kSizeable = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
constexpr ULONG kFixed = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kRunCheck = WM_USER + 1;  // posted to a modal dialog: the check runs in its loop

os2screen::WindowSystem& Host() { return *os2screen::RegisteredWindowSystem(); }

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

const TopLevel* Find(const std::vector<TopLevel>& tops, HWND hwnd) {
  auto it = std::find_if(tops.begin(), tops.end(), [hwnd](const TopLevel& t) { return t.hwnd == hwnd; });
  return it == tops.end() ? nullptr : &*it;
}

std::vector<HWND> Order(const std::vector<TopLevel>& tops) {
  std::vector<HWND> order;
  for (const TopLevel& t : tops) order.push_back(t.hwnd);
  return order;
}

// What the frame's procedure saw: WM_MOVE, WM_SIZE (mp2's new size) and WM_SYSCOMMAND.
std::vector<Seen>& FrameSeen() {
  static std::vector<Seen> seen;
  return seen;
}
PFNWP g_frameProc = nullptr;

MRESULT WatchingFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_MOVE || msg == WM_SIZE || msg == WM_SYSCOMMAND)
    FrameSeen().push_back({hwnd, msg, msg == WM_SIZE ? LONGFROMMP(mp2) : SHORT1FROMMP(mp1)});
  return g_frameProc(hwnd, msg, mp1, mp2);
}

// mp1 of the last such message the frame saw.
ULONG LastSeen(HWND hwnd, ULONG msg) {
  for (auto it = FrameSeen().rbegin(); it != FrameSeen().rend(); ++it)
    if (it->hwnd == hwnd && it->msg == msg) return it->mp1;
  return 0;
}

size_t CountSeen(HWND hwnd, ULONG msg) {
  return size_t(std::count_if(FrameSeen().begin(), FrameSeen().end(),
                              [&](const Seen& s) { return s.hwnd == hwnd && s.msg == msg; }));
}

// A modal dialog of the program's resources run on the test thread; check runs inside its
// loop, with the dialog's handle.
template <class Check>
ULONG RunModal(HWND owner, Check check) {
  static Check* pending = nullptr;
  pending = &check;
  const PFNWP proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == kRunCheck && pending != nullptr) {
      Check* run = std::exchange(pending, nullptr);
      (*run)(hwnd);
      return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  };
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, proc, NULLHANDLE, DLG_MAIN, nullptr);
  if (dlg == NULLHANDLE) return DID_ERROR;
  WinPostMsg(dlg, kRunCheck, MPVOID, MPVOID);
  const ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return result;
}

class FramesHost : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    FrameSeen().clear();
  }
  // The frame, its procedure watched.
  HWND Watched(HWND frame) {
    g_frameProc = WinSubclassWindow(frame, WatchingFrameProc);
    return frame;
  }
};

TEST_F(FramesHost, TopLevelsListFramesBottomToTopWithTitlesBordersStatesAndTheActiveOne) {
  const HWND fixed = MakeFrame(kFixed, 10, 20, 200, 100);
  WinSetWindowText(fixed, "Fixed");
  const HWND iconic = MakeFrame(kSizeable, 30, 40, 250, 150);
  WinSetWindowText(iconic, "Iconic");
  ASSERT_TRUE(WinSetWindowPos(iconic, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  const HWND main = MakeFrame(kSizeable, 100, 110, 400, 300);
  const HWND hidden = MakeFrame(kSizeable, 0, 0, 100, 100, true, 0);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, main));
  ASSERT_NE(hidden, NULLHANDLE);

  const std::vector<TopLevel> tops = Host().QueryTopLevels();
  // The minimized one lost the activation to the fixed one, which came above it; the
  // hidden one is not shown.
  EXPECT_EQ(Order(tops), (std::vector<HWND>{iconic, fixed, main}));
  const TopLevel* m = Find(tops, main);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->title, "Frame title");
  EXPECT_EQ(m->rect, (RECTL{100, 110, 500, 410}));
  EXPECT_TRUE(m->sizeable);
  EXPECT_TRUE(m->active);
  EXPECT_FALSE(m->popup || m->minimized || m->maximized || m->modal);
  EXPECT_EQ(m->owner, NULLHANDLE);
  const TopLevel* f = Find(tops, fixed);
  EXPECT_EQ(f->title, "Fixed");
  EXPECT_FALSE(f->sizeable || f->active);
  // A minimized frame is there too, its place the one it comes back to.
  const TopLevel* i = Find(tops, iconic);
  EXPECT_EQ(i->title, "Iconic");
  EXPECT_TRUE(i->minimized);
  EXPECT_EQ(i->rect, (RECTL{30, 40, 280, 190}));

  ASSERT_TRUE(WinSetWindowPos(fixed, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE));
  const std::vector<TopLevel> after = Host().QueryTopLevels();
  EXPECT_EQ(Order(after), (std::vector<HWND>{iconic, main, fixed}));
  EXPECT_TRUE(Find(after, fixed)->maximized && Find(after, fixed)->active);
  EXPECT_FALSE(Find(after, main)->active);

  // Hidden by its program, a minimized frame stays: the host's task bar restores it.
  WinShowWindow(iconic, FALSE);
  const std::vector<TopLevel> hiddenToo = Host().QueryTopLevels();
  ASSERT_NE(Find(hiddenToo, iconic), nullptr);
  EXPECT_TRUE(Find(hiddenToo, iconic)->minimized);
}

TEST_F(FramesHost, AModalDialogIsOwnedByTheFrameOfItsOwnerAndModalOnlyInItsLoop) {
  const HWND main = MakeFrame(kSizeable);
  const HWND client = client_;
  std::vector<TopLevel> inLoop;
  HWND dialog = NULLHANDLE;
  EXPECT_EQ(RunModal(client,
                     [&](HWND dlg) {
                       dialog = dlg;
                       inLoop = Host().QueryTopLevels();
                       WinDismissDlg(dlg, DID_OK);
                     }),
            ULONG(DID_OK));
  ASSERT_EQ(Order(inLoop), (std::vector<HWND>{main, dialog}));
  const TopLevel& d = inLoop[1];
  EXPECT_EQ(d.title, "Test dialog");
  EXPECT_EQ(d.owner, main);  // owned by the client: its frame
  EXPECT_TRUE(d.modal);
  EXPECT_TRUE(d.active);
  EXPECT_FALSE(d.sizeable || d.popup);
  EXPECT_FALSE(inLoop[0].active);

  // The same dialog shown without its loop is owned but not modal.
  const HWND modeless = WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, NULLHANDLE, DLG_MAIN, nullptr);
  ASSERT_NE(modeless, NULLHANDLE);
  made_.push_back(modeless);
  WinShowWindow(modeless, TRUE);
  const std::vector<TopLevel> shown = Host().QueryTopLevels();
  const TopLevel* m = Find(shown, modeless);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->owner, main);
  EXPECT_FALSE(m->modal);
}

TEST_F(FramesHost, APopupMenuIsAPopupOwnedByTheFrameWhichStaysActive) {
  const HWND main = MakeFrame(kSizeable);
  const HWND client = client_;
  const HWND other = MakeFrame(kFixed, 600, 100, 200, 100);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, other));
  const HWND menu = WinCreateMenu(HWND_OBJECT, nullptr);
  MENUITEM item{MIT_END, MIS_TEXT, 0, 77, NULLHANDLE, 0};
  WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP("~Copy"));
  made_.push_back(menu);
  ASSERT_TRUE(WinPopupMenu(client, client, menu, 20, 30, 0, PU_HCONSTRAIN | PU_VCONSTRAIN));
  Pump();

  const std::vector<TopLevel> tops = Host().QueryTopLevels();
  ASSERT_FALSE(tops.empty());
  const TopLevel& popup = tops.back();
  EXPECT_EQ(popup.hwnd, menu);
  EXPECT_TRUE(popup.popup);
  EXPECT_EQ(popup.owner, main);
  EXPECT_FALSE(popup.active);
  // The menu's owner counts as the active one while it shows.
  EXPECT_TRUE(Find(tops, main)->active);
  EXPECT_FALSE(Find(tops, other)->active);
  SWP at{};
  WinQueryWindowPos(menu, &at);
  EXPECT_EQ(popup.rect, (RECTL{at.x, at.y, at.x + at.cx, at.y + at.cy}));

  WinSendMsg(menu, MM_ENDMENUMODE, MPFROMSHORT(TRUE), MPVOID);
  Pump();
  EXPECT_EQ(Find(Host().QueryTopLevels(), menu), nullptr);
}

TEST_F(FramesHost, AHostMoveReachesTheFrameOnItsThreadAsAWindowPosWithTheLastPlaceTaken) {
  const HWND frame = Watched(MakeFrame(kSizeable, 100, 100, 400, 300));
  Host().HostChanged(frame, HostChange::Moved, {120, 80, 420, 330});
  Host().HostChanged(frame, HostChange::Moved, {150, 120, 650, 520});
  // Posted: the caller does not wait for the frame.
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));
  Pump();
  EXPECT_EQ(PlaceIn(frame), (RECTL{150, 120, 650, 520}));
  EXPECT_EQ(CountSeen(frame, WM_MOVE), 1u);
  ASSERT_EQ(CountSeen(frame, WM_SIZE), 1u);
  EXPECT_EQ(LastSeen(frame, WM_SIZE), (400u << 16) | 500u);
  // The client follows the frame's layout.
  RECTL client{0, 0, 500, 400};
  WinCalcFrameRect(frame, &client, TRUE);
  EXPECT_EQ(PlaceIn(client_), client);

  // A maximized frame keeps its state and place.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE));
  const RECTL full = PlaceIn(frame);
  Host().HostChanged(frame, HostChange::Moved, {10, 10, 300, 200});
  Pump();
  EXPECT_EQ(PlaceIn(frame), full);
  EXPECT_TRUE(StyleOf(frame) & WS_MAXIMIZED);
}

TEST_F(FramesHost, HostStateChangesArriveAsTheSystemCommandsTheyStandFor) {
  const HWND frame = Watched(MakeFrame(kSizeable, 100, 100, 400, 300));
  struct Step {
    HostChange change;
    USHORT command;  // 0: nothing to do in that state
    ULONG state;
  };
  const Step steps[] = {
      {HostChange::Minimized, SC_MINIMIZE, WS_MINIMIZED},
      {HostChange::Minimized, 0, WS_MINIMIZED},
      {HostChange::Restored, SC_RESTORE, 0},
      {HostChange::Restored, 0, 0},
      {HostChange::Maximized, SC_MAXIMIZE, WS_MAXIMIZED},
      {HostChange::Minimized, SC_MINIMIZE, WS_MINIMIZED},
      {HostChange::Restored, SC_RESTORE, WS_MAXIMIZED},  // back to where it was minimized from
      {HostChange::Restored, SC_RESTORE, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(int(&step - steps));
    FrameSeen().clear();
    Host().HostChanged(frame, step.change, {});
    Pump();
    if (step.command) {
      ASSERT_EQ(CountSeen(frame, WM_SYSCOMMAND), 1u);
      EXPECT_EQ(LastSeen(frame, WM_SYSCOMMAND), step.command);
    } else {
      EXPECT_EQ(CountSeen(frame, WM_SYSCOMMAND), 0u);
    }
    EXPECT_EQ(StyleOf(frame) & (WS_MINIMIZED | WS_MAXIMIZED), step.state);
  }
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));

  // A minimized frame its program hid comes back shown.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE | SWP_HIDE));
  Host().HostChanged(frame, HostChange::Restored, {});
  Pump();
  EXPECT_EQ(StyleOf(frame) & (WS_MINIMIZED | WS_VISIBLE), ULONG(WS_VISIBLE));
}

// A program's main window hides as it is minimized: the host's task bar still offers it,
// and the host's restore brings it back shown and active.
TEST_F(FramesHost, AMinimizedFrameItsProgramHidIsListedAndTheHostsRestoreShowsIt) {
  const HWND frame = Watched(MakeFrame(kSizeable, 100, 100, 400, 300));
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, frame));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  WinShowWindow(frame, FALSE);
  const std::vector<TopLevel> tops = Host().QueryTopLevels();
  const TopLevel* t = Find(tops, frame);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->minimized);
  EXPECT_FALSE(t->active);  // an iconified host window is not given the focus
  EXPECT_EQ(t->rect, (RECTL{100, 100, 500, 400}));

  Host().HostChanged(frame, HostChange::Restored, {});
  Pump();
  EXPECT_EQ(LastSeen(frame, WM_SYSCOMMAND), ULONG(SC_RESTORE));
  EXPECT_EQ(StyleOf(frame) & (WS_MINIMIZED | WS_VISIBLE), ULONG(WS_VISIBLE));
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  const std::vector<TopLevel> after = Host().QueryTopLevels();
  ASSERT_NE(Find(after, frame), nullptr);
  EXPECT_TRUE(Find(after, frame)->active);
}

// The main window hides itself on WM_MINMAXFRAME, before the frame is minimized: the
// host sees it minimizing, never gone, so its host window is iconified, not made anew.
TEST_F(FramesHost, AFrameThatHidesAsItIsMinimizedStaysListedThroughout) {
  static std::vector<TopLevel> whileMinimizing;
  static PFNWP frameProc = nullptr;
  whileMinimizing.clear();
  const HWND frame = MakeFrame(kSizeable, 100, 100, 400, 300);
  frameProc = WinSubclassWindow(frame, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_MINMAXFRAME && (PSWP(mp1)->fl & SWP_MINIMIZE)) {
      WinShowWindow(hwnd, FALSE);
      whileMinimizing = Host().QueryTopLevels();
    }
    return frameProc(hwnd, msg, mp1, mp2);
  });
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  const TopLevel* during = Find(whileMinimizing, frame);
  ASSERT_NE(during, nullptr);
  EXPECT_TRUE(during->minimized);
  EXPECT_EQ(during->rect, (RECTL{100, 100, 500, 400}));
  const std::vector<TopLevel> after = Host().QueryTopLevels();
  ASSERT_NE(Find(after, frame), nullptr);
  EXPECT_TRUE(Find(after, frame)->minimized);
  // Hidden without being minimized, a frame is gone from the host.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW));
  WinShowWindow(frame, FALSE);
  EXPECT_EQ(Find(Host().QueryTopLevels(), frame), nullptr);
}

TEST_F(FramesHost, CloseAskedClosesAsTheFramesOwnCloseAndActivatedActivates) {
  const HWND main = MakeFrame(kSizeable);
  const HWND client = client_;
  const HWND other = MakeFrame(kFixed, 600, 100, 200, 100);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, other));

  Host().HostChanged(main, HostChange::Activated, {});
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main);
  EXPECT_EQ(Host().QueryTopLevels().back().hwnd, main);  // raised in PM too

  // The main window is asked to close as by its own close: the client gets WM_CLOSE.
  Host().HostChanged(main, HostChange::CloseAsked, {});
  Pump();
  EXPECT_EQ(Log::Get().Count(client, WM_CLOSE), 1u);

  // A modal dialog is dismissed as by its close; its owner, waiting for it, does not close
  // but brings the dialog forward.
  HWND dialog = NULLHANDLE;
  bool activeAfterOwnerAsked = false;
  const ULONG result = RunModal(client, [&](HWND dlg) {
    dialog = dlg;
    WinSetActiveWindow(HWND_DESKTOP, other);
    Host().HostChanged(main, HostChange::CloseAsked, {});
    Host().HostChanged(main, HostChange::Activated, {});
    Pump();
    activeAfterOwnerAsked = WinQueryActiveWindow(HWND_DESKTOP) == dlg;
    Host().HostChanged(dlg, HostChange::CloseAsked, {});
  });
  EXPECT_EQ(result, ULONG(DID_CANCEL));
  EXPECT_TRUE(activeAfterOwnerAsked);
  EXPECT_EQ(Log::Get().Count(client, WM_CLOSE), 1u);
  EXPECT_NE(dialog, NULLHANDLE);
}

// The client of a frame on a thread of its own that holds the thread in its procedure
// while asked to.
constexpr ULONG kHold = WM_USER + 2;
std::atomic<bool> g_hold{false};
std::atomic<bool> g_holding{false};

MRESULT HoldingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kHold) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  g_holding = true;
  while (g_hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_holding = false;
  return nullptr;
}

TEST_F(FramesHost, TheScreensThreadNeverWaitsForTheFramesThread) {
  HWND frame = NULLHANDLE, client = NULLHANDLE;
  testsupport::WindowThread gui(
      [&](HAB hab) {
        WinRegisterClass(hab, "FramesHostHolding", HoldingClientProc, 0, 0);
        ULONG fcf = kSizeable;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "FramesHostHolding", "Busy", 0,
                                   NULLHANDLE, 1, &client);
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
      },
      [&] { WinDestroyWindow(frame); });
  ASSERT_NE(frame, NULLHANDLE);
  g_hold = true;
  WinPostMsg(client, kHold, MPVOID, MPVOID);
  ASSERT_TRUE(testsupport::WaitUntil([] { return g_holding.load(); }));

  // As the screen's thread asks and tells while the frame's thread is busy.
  const RECTL moved{200, 150, 700, 550};
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  auto asked = std::async(std::launch::async, [&] {
    Host().HostChanged(frame, HostChange::Moved, moved);
    Host().HostChanged(frame, HostChange::Activated, {});
    Host().DesktopResized(cx + 100, cy + 100);
    Host().DesktopResized(cx, cy);
    return Host().QueryTopLevels();
  });
  const bool answered = asked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  g_hold = false;
  ASSERT_TRUE(answered);
  const std::vector<TopLevel> tops = asked.get();
  const TopLevel* busy = Find(tops, frame);
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->rect, (RECTL{100, 100, 500, 400}));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return PlaceIn(frame) == moved; }));
}

TEST_F(FramesHost, ChangesForWindowsThatAreGoneOrNotTopLevelAreDropped) {
  const HWND frame = Watched(MakeFrame(kSizeable, 100, 100, 400, 300));
  const HWND gone = MakeFrame(kSizeable);
  WinDestroyWindow(gone);
  Pump();
  for (HWND hwnd : {client_, gone, HWND(HWND_DESKTOP), HWND(NULLHANDLE)}) {
    for (HostChange change : {HostChange::Moved, HostChange::Minimized, HostChange::CloseAsked,
                              HostChange::Activated})
      Host().HostChanged(hwnd, change, {1, 2, 300, 400});
  }
  QMSG qmsg;
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, os2pm::kHostChangeMessage,
                          os2pm::kHostChangeMessage, PM_NOREMOVE));
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));
  EXPECT_EQ(Log::Get().Count(client_, WM_CLOSE), 0u);
  // A place of no size is no place.
  Host().HostChanged(frame, HostChange::Moved, {300, 300, 300, 400});
  Pump();
  EXPECT_EQ(PlaceIn(frame), (RECTL{100, 100, 500, 400}));
}

TEST_F(FramesHost, ANewDesktopSizeReachesTheSystemValuesAndMaximizedFramesFillIt) {
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const HWND normal = MakeFrame(kSizeable, 100, 100, 400, 300);
  const HWND maximized = MakeFrame(kSizeable);
  ASSERT_TRUE(WinSetWindowPos(maximized, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE));
  const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);

  for (const SIZEL size : {SIZEL{800, 600}, SIZEL{1280, 900}, SIZEL{cx, cy}}) {
    SCOPED_TRACE(size.cx);
    Host().DesktopResized(size.cx, size.cy);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), size.cx);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), size.cy);
    RECTL desktop{};
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    EXPECT_EQ(desktop, (RECTL{0, 0, size.cx, size.cy}));
    Pump();
    EXPECT_EQ(PlaceIn(maximized), (RECTL{-b, -b, size.cx + b, size.cy + b}));
    EXPECT_TRUE(StyleOf(maximized) & WS_MAXIMIZED);
    EXPECT_EQ(PlaceIn(normal), (RECTL{100, 100, 500, 400}));
    // The picture is composed again whatever the sizes.
    cairo_surface_t* picture = os2screen::Compose();
    ASSERT_NE(picture, nullptr);
    cairo_surface_destroy(picture);
  }
}

}  // namespace
}  // namespace frametest
