// Shared by the help tests: a GUI thread that makes a help instance (and, when asked, the
// test dialog associated with it) and runs its message loop; the help messages the
// dialog receives; and finding the help window's panel on the screen.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "data/help_ids.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/wait.h"
#include "testsupport/window_thread.h"

namespace helptest {

using testsupport::WaitUntil;

struct Notice {
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
};

// What the dialog procedure saw and how it answers the help manager.
struct DialogSide {
  std::mutex mutex;
  std::vector<Notice> notices;
  std::atomic<bool> subitemHandled{false};  // the answer to HM_HELPSUBITEM_NOT_FOUND
  std::atomic<USHORT> keysPanel{0};         // the answer to HM_QUERY_KEYS_HELP

  static DialogSide& Get() {
    static DialogSide side;
    return side;
  }
  std::vector<Notice> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(notices, {});
  }
  bool Saw(ULONG msg) {
    std::lock_guard lock(mutex);
    for (const Notice& n : notices)
      if (n.msg == msg) return true;
    return false;
  }
};

inline MRESULT HelpDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DialogSide& side = DialogSide::Get();
  if (msg >= HM_MSG_BASE && msg <= HM_INFORM) {
    std::lock_guard lock(side.mutex);
    side.notices.push_back({msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
  }
  switch (msg) {
    case HM_HELPSUBITEM_NOT_FOUND:
      return MRFROMLONG(side.subitemHandled.load());
    case HM_QUERY_KEYS_HELP:
      return MRFROMSHORT(side.keysPanel.load());
    case WM_COMMAND:  // the buttons never end the dialog
      return nullptr;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

struct SessionSetup {
  const char* library = "HELPTEST.HLP";
  PHELPTABLE table = HELP_TABLE_RESOURCE(HELP_TABLE);
  ULONG dialog = DLG_HELP;  // 0: none
  const char* title = "Test Help Window";
};

// The GUI thread: WinCreateHelpInstance, the dialog, WinAssociateHelpInstance, then the
// loop until the session ends; everything is destroyed on that thread.
class HelpSession {
 public:
  explicit HelpSession(const SessionSetup& setup = {})
      : thread_(
            [&](HAB hab) {
              HELPINIT init{};
              init.cb = sizeof init;
              init.phtHelpTable = setup.table;
              init.pszHelpWindowTitle = const_cast<PSZ>(setup.title);
              init.pszHelpLibraryName = const_cast<PSZ>(setup.library);
              instance_ = WinCreateHelpInstance(hab, &init);
              returnCode_ = init.ulReturnCode;
              if (instance_ && setup.dialog) {
                dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, HelpDialogProc, NULLHANDLE,
                                     setup.dialog, nullptr);
                WinShowWindow(dialog_, TRUE);
                WinSetActiveWindow(HWND_DESKTOP, dialog_);
                WinAssociateHelpInstance(instance_, dialog_);
              }
            },
            [this] {
              if (dialog_) WinDestroyWindow(dialog_);
              if (instance_) WinDestroyHelpInstance(instance_);
            }) {}

  HWND instance() const { return instance_; }
  HWND dialog() const { return dialog_; }
  ULONG returnCode() const { return returnCode_; }
  HWND item(ULONG id) const { return WinWindowFromID(dialog_, id); }

  ULONG Send(ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) const {
    return LONGFROMMR(WinSendMsg(instance_, msg, mp1, mp2));
  }
  ULONG Display(USHORT panel) const {
    return Send(HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
  }

  // Gives the focus to a control of the dialog and presses F1.
  bool HelpOn(ULONG id) const {
    WinSetFocus(HWND_DESKTOP, item(id));
    return Os2TestIdle(10000) && Os2TestKey("F1") && Os2TestIdle(10000);
  }

 private:
  HWND instance_ = NULLHANDLE;
  HWND dialog_ = NULLHANDLE;
  ULONG returnCode_ = 0;
  // The memory screen and no notices left from an earlier test, before the thread starts.
  [[maybe_unused]] bool reset_ = [] {
    ::setenv("PM_SCREEN", "headless", 1);
    DialogSide::Get().Take();
    return true;
  }();
  testsupport::WindowThread thread_;  // last: its thread sets the fields above
};

constexpr const char* kPanelClass = "Os2HelpPanel";

// The showing help window's panel view, or NULLHANDLE.
inline HWND ShownPanel() { return Os2TestFind(0, FID_CLIENT, kPanelClass, nullptr); }

// The title of the panel the help window shows ("" when it shows none).
inline std::string ShownTitle() {
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.className == kPanelClass && w.visible) return w.text;
  return {};
}

inline bool WaitForPanel(const std::string& title) {
  return WaitUntil([&] { return ShownTitle() == title; }, std::chrono::seconds(10));
}

}  // namespace helptest
