// Shared by the spin button, slider and notebook tests: a GUI thread of its own with an
// owner window that records the WM_CONTROL notifications of its controls, on the memory
// screen, so the test thread drives the controls through the test driver.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "../input.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"

namespace bookstest {

constexpr ULONG kIdleMs = 20000;

// One WM_CONTROL the owner received; for the notebook's page notifications the pages.
struct Notice {
  USHORT id;
  USHORT code;
  ULONG_PTR mp2;
  ULONG pageFrom = 0;
  ULONG pageTo = 0;
  bool operator==(const Notice&) const = default;
};

class Notices {
 public:
  void Add(const Notice& n) {
    std::lock_guard lock(mutex_);
    list_.push_back(n);
  }
  std::vector<Notice> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(list_, {});
  }
  // The codes received, in order.
  std::vector<USHORT> Codes() {
    std::vector<USHORT> codes;
    for (const Notice& n : Take()) codes.push_back(n.code);
    return codes;
  }

 private:
  std::mutex mutex_;
  std::vector<Notice> list_;
};

inline Notices& Received() {
  static Notices notices;
  return notices;
}

// A page turn the owner refuses while it is pending (0: none).
inline std::atomic<ULONG>& RefusedPage() {
  static std::atomic<ULONG> page{0};
  return page;
}

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) {
    const USHORT code = SHORT2FROMMP(mp1);
    Notice n{SHORT1FROMMP(mp1), code, reinterpret_cast<ULONG_PTR>(mp2)};
    const bool pageNotice = code == BKN_PAGESELECTED || code == BKN_PAGESELECTEDPENDING;
    if (pageNotice && mp2 != nullptr) {
      auto* psn = static_cast<PAGESELECTNOTIFY*>(PVOIDFROMMP(mp2));
      n.mp2 = 0;
      n.pageFrom = psn->ulPageIdCur;
      n.pageTo = psn->ulPageIdNew;
      if (code == BKN_PAGESELECTEDPENDING && psn->ulPageIdNew == RefusedPage().load())
        psn->ulPageIdNew = 0;
    }
    if (code == BKN_PAGEDELETED && mp2 != nullptr) {
      n.mp2 = static_cast<DELETENOTIFY*>(PVOIDFROMMP(mp2))->ulAppPageData;
    }
    Received().Add(n);
    return nullptr;
  }
  if (msg == WM_PAINT) {
    RECTL r;
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

using testsupport::WaitUntil;

// A GUI thread: its owner window (500 by 340 at 20, 20) and whatever build makes in it;
// the thread runs its message loop until the object goes.
class Gui {
 public:
  explicit Gui(std::function<void(HWND owner)> build)
      : thread_(Reset(), [&](HAB, HWND owner) { build(owner); }) {}

  HWND owner() const { return thread_.owner(); }
  HWND item(ULONG id) const { return WinWindowFromID(thread_.owner(), id); }

 private:
  // The memory screen and no notices or refused page left from an earlier test.
  static testsupport::WindowThread::Owner Reset() {
    ::setenv("PM_SCREEN", "headless", 1);
    Received().Take();
    RefusedPage() = 0;
    return {"BooksOwner", OwnerProc, 20, 20, 500, 340};
  }

  testsupport::WindowThread thread_;
};

inline LONG Send(HWND hwnd, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) {
  return LONG(LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2)));
}

// A point of a window in desktop coordinates.
inline POINTL OnDesktop(HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

// Mouse button 1 pressed at one point of the window and released at another (window
// coordinates), moving between them, through the input path.
inline bool Drag(HWND hwnd, POINTL from, POINTL to) {
  const POINTL a = OnDesktop(hwnd, from.x, from.y);
  const POINTL b = OnDesktop(hwnd, to.x, to.y);
  os2input::MouseMove(a.x, a.y);
  os2input::MouseButton(os2input::Button::One, true, a.x, a.y);
  if (!Os2TestIdle(kIdleMs)) return false;
  os2input::MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
  os2input::MouseMove(b.x, b.y);
  if (!Os2TestIdle(kIdleMs)) return false;
  os2input::MouseButton(os2input::Button::One, false, b.x, b.y);
  return Os2TestIdle(kIdleMs);
}

inline bool ClickAt(HWND hwnd, POINTL at) { return Drag(hwnd, at, at); }

// With BOOKS_SCREENSHOTS naming a directory, writes the screen there for a person to
// look at.
inline void Screenshot(const char* name) {
  const char* dir = std::getenv("BOOKS_SCREENSHOTS");
  if (dir == nullptr) return;
  ASSERT_TRUE(Os2TestIdle(kIdleMs));
  EXPECT_TRUE(Os2TestScreenshot((std::string(dir) + "/" + name + ".png").c_str()));
}

}  // namespace bookstest
