// Shared by the dialog tests: the memory screen, a dialog run modally on a thread of its
// own, a record of the commands a dialog procedure saw, and waiting for a condition.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "data/dialogs_ids.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"

namespace dlgtest {

inline void UseHeadlessScreen() { ::setenv("PM_SCREEN", "headless", 1); }

using testsupport::WaitUntil;

// The WM_COMMAND ids and WM_CONTROL notifications a dialog procedure received.
class Record {
 public:
  void Add(ULONG value) {
    std::lock_guard lock(mutex_);
    values_.push_back(value);
  }
  std::vector<ULONG> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(values_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<ULONG> values_;
};

inline Record& Commands() {
  static Record record;
  return record;
}

// Records every command; IDC_APPLY does not end the dialog, the others do.
inline MRESULT RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    Commands().Add(SHORT1FROMMP(mp1));
    if (SHORT1FROMMP(mp1) == IDC_APPLY) return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// A dialog of the program's resources loaded and run with WinProcessDlg on a thread of
// its own; the result comes back from Wait. The destructor dismisses it when it still
// runs.
class ModalDialog {
 public:
  explicit ModalDialog(ULONG id, PFNWP proc = RecordingDlgProc, HWND owner = HWND_DESKTOP)
      : thread_((UseHeadlessScreen(),  // before the thread's window system starts
                 [this, id, proc, owner](HAB) {
                   hwnd_ = WinLoadDlg(HWND_DESKTOP, owner, proc, NULLHANDLE, id, nullptr);
                 }),
                [this] {
                  if (hwnd_ != NULLHANDLE) WinDestroyWindow(hwnd_);
                },
                [this](HAB) {
                  if (hwnd_ != NULLHANDLE) result_ = WinProcessDlg(hwnd_);
                }) {}
  ~ModalDialog() {
    if (WinIsWindow(NULLHANDLE, hwnd_)) WinDismissDlg(hwnd_, DID_ERROR);
    thread_.Join();
  }
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  HWND hwnd() const { return hwnd_; }
  // A control of the dialog, or of its group box.
  HWND item(ULONG id) const {
    const HWND direct = WinWindowFromID(hwnd_, id);
    return direct ? direct : WinWindowFromID(WinWindowFromID(hwnd_, IDC_GROUP), id);
  }

  // Waits until the dialog runs and has the focus inside it.
  bool WaitRunning() const {
    return WaitUntil([this] {
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      return focus != NULLHANDLE && WinIsChild(focus, hwnd_);
    });
  }

  ULONG Wait() {
    thread_.Join();
    return result_;
  }

 private:
  HWND hwnd_ = NULLHANDLE;
  ULONG result_ = 0;
  testsupport::WindowThread thread_;
};

inline USHORT CheckOf(HWND button) {
  return SHORT1FROMMR(WinSendMsg(button, BM_QUERYCHECK, nullptr, nullptr));
}

}  // namespace dlgtest
