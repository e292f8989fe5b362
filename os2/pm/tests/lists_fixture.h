// Shared by the list, combination box and scroll bar tests: a GUI thread with an owner
// window that records the notifications it gets, and a way to run code on that thread.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "../input.h"
#include "os2/pmctls.h"
#include "os2/pmtest.h"
#include "os2/pmwin.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"

namespace liststest {

struct Notice {
  ULONG msg;    // WM_CONTROL, WM_VSCROLL or WM_HSCROLL
  USHORT id;    // the control's id
  USHORT code;  // the notification or scroll command
  SHORT value;  // scroll messages: the position
  bool operator==(const Notice&) const = default;
};

class Notices {
 public:
  void Add(const Notice& n) {
    std::lock_guard lock(mutex_);
    notices_.push_back(n);
    cv_.notify_all();
  }
  std::vector<Notice> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(notices_, {});
  }
  // The codes of one kind of message, in order, taken out.
  std::vector<USHORT> TakeCodes(ULONG msg) {
    std::vector<USHORT> codes;
    for (const Notice& n : Take())
      if (n.msg == msg) codes.push_back(n.code);
    return codes;
  }
  size_t Count(ULONG msg) {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(notices_.begin(), notices_.end(),
                                [msg](const Notice& n) { return n.msg == msg; }));
  }
  bool WaitFor(ULONG msg, USHORT code) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      for (const Notice& n : notices_)
        if (n.msg == msg && n.code == code) return true;
      return false;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Notice> notices_;
};

inline Notices& TheNotices() {
  static Notices notices;
  return notices;
}

// Runs the std::function that mp1 points to on the window's thread.
constexpr ULONG kRunMessage = WM_USER + 1;

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kRunMessage:
      (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
      return nullptr;
    case WM_CONTROL:
      TheNotices().Add({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0});
      return nullptr;
    case WM_VSCROLL:
    case WM_HSCROLL:
      TheNotices().Add({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2), SHORT(SHORT1FROMMP(mp2))});
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A thread with a message queue and a visible owner window of 600 x 400 at (50, 50).
class GuiThread {
 public:
  GuiThread() : thread_(Headless({"ListsTestOwner", OwnerProc, 50, 50, 600, 400})) {
    owner_ = thread_.owner();
    TheNotices().Take();
  }
  GuiThread(const GuiThread&) = delete;
  GuiThread& operator=(const GuiThread&) = delete;

  HWND owner() const { return owner_; }

  void Run(std::function<void()> f) { WinSendMsg(owner_, kRunMessage, MPFROMP(&f), MPVOID); }

  // A control made on the GUI thread, a child of the owner window, owned by it.
  HWND Make(PSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id,
            PVOID ctlData = nullptr, PCSZ text = "") {
    HWND made = NULLHANDLE;
    Run([&] {
      made = WinCreateWindow(owner_, cls, text, WS_VISIBLE | style, x, y, cx, cy, owner_, HWND_TOP,
                             id, ctlData, nullptr);
    });
    EXPECT_TRUE(Os2TestIdle(20000));
    return made;
  }

 private:
  static testsupport::WindowThread::Owner Headless(testsupport::WindowThread::Owner owner) {
    ::setenv("PM_SCREEN", "headless", 1);
    return owner;
  }
  testsupport::WindowThread thread_;
  HWND owner_ = NULLHANDLE;
};

using testsupport::WaitUntil;

inline LONG Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
  return LONG(LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2)));
}

inline void Fill(HWND list, const std::vector<const char*>& items) {
  for (const char* item : items) Send(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(item));
}

inline std::vector<LONG> Selection(HWND list) {
  std::vector<LONG> out;
  for (LONG i = Send(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST)); i >= 0;
       i = Send(list, LM_QUERYSELECTION, MPFROMLONG(i)))
    out.push_back(i);
  return out;
}

inline std::string ItemText(HWND list, LONG index) {
  char buffer[256] = {};
  const LONG n = Send(list, LM_QUERYITEMTEXT, MPFROMITEMTEXT(index, sizeof buffer), buffer);
  return std::string(buffer, size_t(n > 0 ? n : 0));
}

// Mouse button 1 pressed and released at a desktop point, then idle.
inline void ClickAt(LONG x, LONG y) {
  os2input::MouseMove(x, y);
  os2input::MouseButton(os2input::Button::One, true, x, y);
  os2input::MouseButton(os2input::Button::One, false, x, y);
  ASSERT_TRUE(Os2TestIdle(20000));
}

// A window point as a desktop point.
inline POINTL OnDesktop(HWND hwnd, LONG x, LONG y) {
  POINTL pt{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
  return pt;
}

}  // namespace liststest
