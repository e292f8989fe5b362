// Shared by the frame tests: the memory screen and a private user profile in a temporary
// directory of this process, a queue on the test thread, and a client class that records
// what reaches it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os2.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace frametest {

struct Seen {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
};

// What the client windows and the frame subclass saw; one test runs at a time.
struct Log {
  std::vector<Seen> seen;
  std::vector<SWP> minmax;    // the SWP each WM_MINMAXFRAME carried
  bool refuseMinMax = false;  // the frame subclass answers TRUE to WM_MINMAXFRAME
  PFNWP frameProc = nullptr;

  static Log& Get() {
    static Log log;
    return log;
  }
  size_t Count(HWND hwnd, ULONG msg) const {
    size_t n = 0;
    for (const Seen& s : seen) n += s.hwnd == hwnd && s.msg == msg;
    return n;
  }
};

inline MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_HELP:
      Log::Get().seen.push_back({hwnd, msg, LONGFROMMP(mp1)});
      if (msg == WM_COMMAND) return nullptr;
      break;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline MRESULT FrameSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Log& log = Log::Get();
  if (msg == WM_MINMAXFRAME) {
    log.minmax.push_back(*static_cast<PSWP>(PVOIDFROMMP(mp1)));
    if (log.refuseMinMax) return MRFROMLONG(TRUE);
  }
  if (msg == WM_CLOSE) log.seen.push_back({hwnd, msg, 0});
  return log.frameProc(hwnd, msg, mp1, mp2);
}

inline SWP Pos(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}
inline RECTL RectOf(const SWP& swp) { return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy}; }
// The window's rectangle in its parent.
inline RECTL PlaceIn(HWND hwnd) { return RectOf(Pos(hwnd)); }

constexpr const char* kClientClass = "FramesTestClient";

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ProcessHome("frames");
    Log::Get() = Log{};
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab_, kClientClass, ClientProc, 0, 0));
  }

  void TearDown() override {
    for (HWND hwnd : made_)
      if (WinIsWindow(hab_, hwnd)) WinDestroyWindow(hwnd);
    Pump();
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    Log::Get() = Log{};
  }

  // A standard frame with the client class at the given place, shown.
  HWND MakeFrame(ULONG fcf, LONG x = 100, LONG y = 100, LONG cx = 400, LONG cy = 300,
                 bool withClient = true, ULONG style = WS_VISIBLE) {
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, style, &fcf, withClient ? kClientClass : nullptr,
                                    "Frame title", 0, NULLHANDLE, 1, &client);
    if (frame) {
      made_.push_back(frame);
      WinSetWindowPos(frame, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
    }
    client_ = client;
    return frame;
  }

  // Puts the recording subclass over the frame's procedure.
  static void Subclass(HWND frame) {
    Log::Get().frameProc = WinSubclassWindow(frame, FrameSubclassProc);
  }

  // Handles what the queue holds, WM_PAINT and input included, until it is empty.
  void Pump() {
    QMSG qmsg;
    for (int i = 0; i < 10000 && WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE); ++i)
      if (qmsg.msg != WM_QUIT) WinDispatchMsg(hab_, &qmsg);
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
  std::vector<HWND> made_;
};

}  // namespace frametest

inline bool operator==(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}
inline std::ostream& operator<<(std::ostream& os, const RECTL& r) {
  return os << "{" << r.xLeft << "," << r.yBottom << "," << r.xRight << "," << r.yTop << "}";
}
