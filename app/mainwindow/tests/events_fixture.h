// The main window's template 3000 loaded on the memory screen with the program's dialog
// procedure (its Create event left out, so no start-up runs), a C: drive of the test's
// own, the built language library, and a watcher that answers any box that opens so a
// fault never blocks the GUI thread.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "mainwindow/main_events.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"

#include "program_fixture.h"

namespace eventstest {

inline std::string WindowText(HWND window) {
  char text[1024] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

// The program's procedure, except that loading the window does not start the program.
inline MRESULT TestMainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  if (message == WM_GUIWINDOWLOADED) return nullptr;
  return MainFrameDlgProc(window, message, first, second);
}

// Presses the first button of every frame other than the main window that shows, and
// keeps the captions seen.
class BoxWatcher {
 public:
  BoxWatcher() : thread_([this] { watch(); }) {}
  // The watcher may be waiting on a window of this thread: its messages are answered
  // until the watcher has ended.
  ~BoxWatcher() {
    using namespace std::chrono_literals;
    stop_ = true;
    while (!finished_) {
      QMSG message{};
      WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, 0, 0, PM_NOREMOVE);
      std::this_thread::sleep_for(1ms);
    }
    thread_.join();
  }
  std::vector<std::string> captions() {
    std::lock_guard lock(mutex_);
    return captions_;
  }

 private:
  void watch() {
    using namespace std::chrono_literals;
    while (!stop_) {
      for (const Os2WindowInfo& w : Os2TestWindows()) {
        if (w.className != "WC_FRAME" || !w.visible || w.hwnd == MainFrame.window) continue;
        {
          std::lock_guard lock(mutex_);
          captions_.push_back(w.text);
        }
        pressFirstButton(w.hwnd);
      }
      std::this_thread::sleep_for(10ms);
    }
    finished_ = true;
  }
  static void pressFirstButton(HWND frame) {
    using namespace std::chrono_literals;
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.parent == frame && (w.className == "WC_BUTTON" || w.className == "GUIBUTTON")) {
        Os2TestClick(w.hwnd);
        break;
      }
    for (int i = 0; i < 200 && WinIsWindow(0, frame); ++i) std::this_thread::sleep_for(10ms);
  }

  std::atomic<bool> stop_ = false;
  std::atomic<bool> finished_ = false;
  std::mutex mutex_;
  std::vector<std::string> captions_;
  std::thread thread_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { programtest::StartRuntimeOnly(); }

  void SetUp() override {
    root_ = programtest::FreshHome("events");
    ASSERT_FALSE(root_.empty());
    GuiGetApp().exitCode = 0;
    ASSERT_TRUE(programtest::LoadBuiltLanguageLibrary());
    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", TestMainFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(MainFrame, GuiDesktop()), 1);
  }

  void TearDown() override {
    GuiDestroyWindow(MainFrame);
    TakeQuits();
  }

  // Handles the messages waiting in the GUI thread's queue.
  // A WM_QUIT met on the way is counted for TakeQuits.
  void Pump() {
    QMSG message{};
    while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, 0, 0, PM_REMOVE)) {
      if (message.msg == WM_QUIT)
        ++quits_;
      else
        WinDispatchMsg(GuiGetApp().anchorBlock, &message);
    }
  }

  // The number of WM_QUIT messages posted since the last call, taken away.
  int TakeQuits() {
    QMSG message{};
    while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) ++quits_;
    return std::exchange(quits_, 0);
  }

  static MRESULT Send(ULONG message, MPARAM first = MPVOID, MPARAM second = MPVOID) {
    return WinSendMsg(MainFrame.window, message, first, second);
  }
  static HWND Control(ULONG id) { return WinWindowFromID(MainFrame.window, id); }
  static HWND StatusField1() {
    return WinWindowFromID(Control(IDC_MAIN_STATUS_BAR), IDC_MAIN_STATUS_ACTIVITY);
  }

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  std::string Os2Name(const std::string& relative) const {
    std::string name;
    EXPECT_TRUE(Os2PathFromHost(Host(relative), name));
    return name;
  }

  std::string root_;
  int quits_ = 0;
};

}  // namespace eventstest
