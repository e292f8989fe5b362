// Shared by the entry field tests: a GUI thread of the test's own with an owner window
// that records the WM_CONTROL notifications of its controls, the memory screen, and
// helpers that run code on that thread and read a control's text.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/window_thread.h"

namespace edittest {

constexpr ULONG kCall = WM_USER + 1;  // mp1: a std::function<void()> to run on the GUI thread

// The notification codes the owner received, in order, and what it answers to overflows.
struct OwnerLog {
  std::mutex mutex;
  std::vector<USHORT> codes;
  // EN_OVERFLOW or MLN_OVERFLOW: when set, the owner raises the limit to this and
  // answers TRUE.
  std::atomic<LONG> raiseLimitTo{0};
  // Key presses a control passed on to the owner.
  std::atomic<int> keysPassedOn{0};

  void Add(USHORT code) {
    std::lock_guard lock(mutex);
    codes.push_back(code);
  }
  std::vector<USHORT> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(codes, {});
  }
};

inline OwnerLog& Log() {
  static OwnerLog log;
  return log;
}

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kCall) {
    (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
    return nullptr;
  }
  if (msg == WM_CONTROL) {
    const USHORT code = SHORT2FROMMP(mp1);
    Log().Add(code);
    const HWND control = WinWindowFromID(hwnd, SHORT1FROMMP(mp1));
    const LONG raise = Log().raiseLimitTo.load();
    const bool mle = LONGFROMMR(WinSendMsg(control, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_MLE;
    if (raise > 0 && code == (mle ? MLN_OVERFLOW : EN_OVERFLOW)) {
      WinSendMsg(control, mle ? MLM_SETTEXTLIMIT : EM_SETTEXTLIMIT, MPFROMLONG(raise), nullptr);
      return MRFROMLONG(TRUE);
    }
    return nullptr;
  }
  if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP)) ++Log().keysPassedOn;
  if (msg == WM_PAINT) {
    RECTL r;
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
    WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The GUI thread: its queue, an owner window of 400 x 300 at (20, 20) and a message loop.
class Host {
 public:
  Host() {
    ::setenv("PM_SCREEN", "headless", 1);
    thread_.emplace(testsupport::WindowThread::Owner{"EditTestOwner", OwnerProc, 20, 20, 400, 300});
    owner_ = thread_->owner();
    Log().Take();
    Log().raiseLimitTo = 0;
    Log().keysPassedOn = 0;
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HWND owner() const { return owner_; }

  // Runs fn on the GUI thread and waits for it.
  void Call(std::function<void()> fn) const { WinSendMsg(owner_, kCall, MPFROMP(&fn), nullptr); }

  // A control of the owner made on the GUI thread, given the focus when asked.
  HWND Make(PSZ cls, ULONG style, PCSZ text, LONG x, LONG y, LONG cx, LONG cy, PVOID ctlData,
            bool focus = true) const {
    HWND made = NULLHANDLE;
    Call([&] {
      made = WinCreateWindow(owner_, cls, text, WS_VISIBLE | style, x, y, cx, cy, owner_, HWND_TOP,
                             100, ctlData, nullptr);
      if (focus) WinSetFocus(HWND_DESKTOP, made);
    });
    Os2TestIdle(20000);
    Log().Take();
    return made;
  }

 private:
  std::optional<testsupport::WindowThread> thread_;
  HWND owner_ = NULLHANDLE;
};

inline std::string TextOf(HWND hwnd) {
  const LONG n = WinQueryWindowTextLength(hwnd);
  std::string text(size_t(std::max<LONG>(n, 0)) + 1, '\0');
  const LONG got = WinQueryWindowText(hwnd, n + 1, text.data());
  text.resize(size_t(std::max<LONG>(got, 0)));
  return text;
}

inline ULONG Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
  return LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2));
}

// Presses the keys one after another ("Shift+Left", "Home" ...).
inline void Keys(std::initializer_list<const char*> names) {
  for (const char* name : names) ASSERT_TRUE(Os2TestKey(name)) << name;
}

}  // namespace edittest
