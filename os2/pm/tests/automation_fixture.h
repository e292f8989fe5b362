// A GUI thread for the driver's tests: it creates its queue and windows, then runs its
// message loop until the test ends; the windows' messages are recorded for the test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os2/host.h"
#include "os2/pmctls.h"
#include "os2/pmtest.h"
#include "os2/pmwin.h"
#include "testsupport/temp_home.h"
#include "testsupport/window_thread.h"

namespace automation_test {

struct Recorded {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// What the recording windows received, readable from the test thread.
class Recorder {
 public:
  void Add(const Recorded& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(r);
    cv_.notify_all();
  }
  // Waits until the predicate holds for the messages so far (10 s at most).
  bool WaitFor(const std::function<bool(const std::vector<Recorded>&)>& pred) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return pred(messages_); });
  }
  std::vector<Recorded> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Recorded> messages_;
};

inline Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// The procedure of the recording class: WM_COMMAND, WM_CONTROL, WM_HELP and key-down
// WM_CHAR.
inline MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const bool keyDown = msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP);
  if (msg == WM_COMMAND || msg == WM_CONTROL || msg == WM_HELP || keyDown) {
    TheRecorder().Add({hwnd, msg, mp1, mp2});
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A temporary directory and drive table of the test's own, and the headless screen.
class TestEnvironment {
 public:
  TestEnvironment() {
    setenv("PM_SCREEN", "headless", 1);
    testsupport::SetHome(dir(), "C:=" + dir());
  }
  const std::string& dir() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_{"automation-test"};
};

// Runs setup on a new GUI thread with a queue, then that thread's loop until Stop.
class GuiThread {
 public:
  explicit GuiThread(const std::function<void(GuiThread&, HAB)>& setup)
      : thread_([this, &setup](HAB hab) { setup(*this, hab); },
                [this] {
                  for (HWND w : toDestroy_) WinDestroyWindow(w);
                }) {}
  // Windows destroyed by the GUI thread as it ends (add them during setup).
  void DestroyAtEnd(HWND hwnd) { toDestroy_.push_back(hwnd); }
  void Stop() { thread_.Stop(); }

 private:
  std::vector<HWND> toDestroy_;
  testsupport::WindowThread thread_;
};

constexpr char kRecordingClass[] = "AutomationRecorder";

// The frame of the tests (id kFrameId) with a recording client that owns its controls.
struct TestDialog {
  static constexpr ULONG kFrameId = 77;
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;

  // On the GUI thread.
  void Create(HAB hab) {
    WinRegisterClass(hab, kRecordingClass, RecordingProc, 0, 0);
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Test dialog", WS_VISIBLE, 100, 100, 300, 200,
                            NULLHANDLE, HWND_TOP, kFrameId, nullptr, nullptr);
    client = WinCreateWindow(frame, kRecordingClass, "", WS_VISIBLE, 0, 0, 300, 200, frame,
                             HWND_TOP, FID_CLIENT, nullptr, nullptr);
  }
  HWND AddControl(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id) {
    return WinCreateWindow(client, cls, text, style | WS_VISIBLE, x, y, cx, cy, client, HWND_TOP,
                           id, nullptr, nullptr);
  }
};

}  // namespace automation_test
