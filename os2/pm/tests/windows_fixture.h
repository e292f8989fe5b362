// Shared by the window tests: a queue on the test thread, a window class that records
// the messages it gets, and per-window handlers for the messages a test answers itself.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "os2.h"

namespace wintest {

struct Event {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

using Handler = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM, bool& handled)>;

// The state of the recording class: one test runs at a time in a program.
struct Recorder {
  std::vector<Event> events;
  std::vector<ULONG> watched;  // messages recorded; empty: none
  std::map<HWND, Handler> handlers;

  static Recorder& Get() {
    static Recorder recorder;
    return recorder;
  }
  // The recorded messages in order, as (window, message) pairs.
  std::vector<std::pair<HWND, ULONG>> Sequence() const {
    std::vector<std::pair<HWND, ULONG>> out;
    for (const Event& e : events) out.emplace_back(e.hwnd, e.msg);
    return out;
  }
  size_t Count(HWND hwnd, ULONG msg) const {
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
      return e.hwnd == hwnd && e.msg == msg;
    }));
  }
};

inline MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Recorder& r = Recorder::Get();
  if (std::find(r.watched.begin(), r.watched.end(), msg) != r.watched.end()) {
    r.events.push_back({hwnd, msg, mp1, mp2});
  }
  auto it = r.handlers.find(hwnd);
  if (it != r.handlers.end() && it->second) {
    bool handled = false;
    MRESULT result = it->second(hwnd, msg, mp1, mp2, handled);
    if (handled) return result;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr const char* kClass = "WinTestRecording";
constexpr const char* kSyncClass = "WinTestSyncPaint";
constexpr const char* kFrameLikeClass = "WinTestFrameLike";  // frame words and CS_FRAME
constexpr ULONG kWords = 16;

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab_, kClass, RecordingProc, CS_MOVENOTIFY, kWords));
    ASSERT_TRUE(WinRegisterClass(hab_, kSyncClass, RecordingProc, CS_SYNCPAINT, kWords));
    ASSERT_TRUE(
        WinRegisterClass(hab_, kFrameLikeClass, RecordingProc, CS_FRAME, FRAME_CLASS_WINDOW_WORDS));
    Recorder::Get() = Recorder{};
  }

  void TearDown() override {
    for (HWND hwnd : made_) {
      if (WinIsWindow(hab_, hwnd)) WinDestroyWindow(hwnd);
    }
    Recorder::Get() = Recorder{};
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // A window of the recording class (or another) that the test tears down at the end.
  HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE,
            HWND owner = NULLHANDLE, ULONG id = 0, const char* cls = kClass) {
    HWND hwnd = WinCreateWindow(parent, cls, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr,
                                nullptr);
    if (hwnd != NULLHANDLE) made_.push_back(hwnd);
    return hwnd;
  }

  void Watch(std::vector<ULONG> msgs) {
    Recorder::Get().watched = std::move(msgs);
    Recorder::Get().events.clear();
  }
  static std::vector<std::pair<HWND, ULONG>> Seq() { return Recorder::Get().Sequence(); }
  static void On(HWND hwnd, Handler handler) {
    Recorder::Get().handlers[hwnd] = std::move(handler);
  }

  // Handles what the queue holds, WM_PAINT included, until it is empty.
  void Pump() {
    QMSG qmsg;
    for (int i = 0; i < 10000 && WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE); ++i) {
      if (qmsg.msg != WM_QUIT) WinDispatchMsg(hab_, &qmsg);
    }
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  std::vector<HWND> made_;
};

}  // namespace wintest
