// The runtime on the memory screen for the application core's window tests: a drive C: of
// the test's own, the program defaults, the built language library, and the boxes a call
// shows answered from a second thread through the test driver, as a person would.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/language_library.h"
#include "gui/app.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/temp_home.h"

namespace coretest {

// The OS/2 name of the directory that holds the built language library.
inline std::string LanguageLibraryDirectory() {
  std::string name;
  EXPECT_TRUE(Os2PathFromHost(LANGUAGE_LIBRARY_DIR, name));
  return name;
}

// Whether a WM_QUIT waits in the main queue; takes it away, so later loads are not refused.
inline bool TakeQuit() {
  QMSG message{};
  bool found = false;
  while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE))
    found = true;
  return found;
}

// The runtime on the memory screen, as the program starts it.
inline void StartHeadlessRuntime() {
  ::setenv("PM_SCREEN", "headless", 1);
  GuiAppInit("Quillarn", "Vel Quillarn(TM)");
  GuiAppStart(GuiGetApp());
  GuiRegisterClasses();
}

class RuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartHeadlessRuntime(); }

  // A fresh C: drive and the program defaults.
  void SetUp() override {
    dir_.emplace("quillarn-core");
    root_ = dir_->path();
    testsupport::SetHome(root_);
    AssignProgramDefaults();
    GuiGetApp().exitCode = 0;
  }

  // The built language library, loaded as the program's own.
  static void LoadBuiltLanguageLibrary() {
    ProgramDirectory = (LanguageLibraryDirectory() + "\\").c_str();
    ASSERT_TRUE(LoadLanguageLibrary());
  }

  void TearDown() override {
    TakeQuit();
    dir_.reset();
  }

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  std::string root_;

 private:
  std::optional<testsupport::TempDir> dir_;
};

// What was seen of one box.
struct SeenBox {
  ULONG windowId = 0;
  std::string caption;
  std::string icon;  // the system picture ("#11" information, "#12" query)
  std::string text;  // its other static texts joined
  bool operator==(const SeenBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeenBox& box) {
  return out << "{" << box.windowId << ", \"" << box.caption << "\", " << box.icon << ", \""
             << box.text << "\"}";
}

// One box or dialog expected in turn: its window id, the button pressed (as shown, without
// "~"), and what to look at in it first.
struct Answer {
  ULONG windowId;
  const char* button;
  std::function<void(HWND frame)> inspect = nullptr;
};

// The boxes a call showed, and whether it left a WM_QUIT in the main queue (taken away).
struct Answered {
  std::vector<SeenBox> boxes;
  bool quitPosted = false;
};

inline std::string WindowText(HWND window) {
  char text[4096] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

inline SeenBox Describe(HWND frame, ULONG windowId) {
  SeenBox box{windowId, WindowText(frame), "", ""};
  for (const Os2WindowInfo& w : Os2TestWindows()) {
    if (w.parent != frame || w.className != "WC_STATIC") continue;
    const std::string text = WindowText(w.hwnd);
    (!text.empty() && text[0] == '#' ? box.icon : box.text) += text;
  }
  return box;
}

// Clicks the frame's button with the text; null clicks its first button.
inline bool PressButton(HWND frame, const char* button) {
  for (const Os2WindowInfo& w : Os2TestWindows()) {
    std::string shown = w.text;
    std::erase(shown, '~');
    const bool isButton = w.className == "WC_BUTTON" || w.className == "GUIBUTTON";
    if (w.parent == frame && isButton && (!button || shown == button)) return Os2TestClick(w.hwnd);
  }
  return false;
}

// Runs the call on this thread while a second thread answers the boxes it shows, one
// answer per box in order. Boxes with the answers' ids that show beyond them are recorded
// too and closed with their first button, so a fault never hangs the test. A quit the call
// posts is taken away at once: the test driver waits for every queue to be idle.
inline Answered RunAnswering(const std::function<void()>& call,
                             const std::vector<Answer>& answers) {
  using namespace std::chrono_literals;
  Answered result;
  std::vector<SeenBox>& seen = result.boxes;
  std::atomic<bool> done = false, finished = false;
  auto waitFor = [&](ULONG id, std::chrono::milliseconds limit) -> HWND {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (HWND frame = Os2TestFind(id, 0, "WC_FRAME", nullptr)) return frame;
      if (done) return NULLHANDLE;
      std::this_thread::sleep_for(10ms);
    }
    return NULLHANDLE;
  };
  auto answer = [&](HWND frame, ULONG id, const char* button) {
    seen.push_back(Describe(frame, id));
    PressButton(frame, button);  // false too when a quit the call posted keeps a queue busy
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (WinIsWindow(0, frame) && !done) {
      if (std::chrono::steady_clock::now() > deadline) {
        seen.back().caption += " (not answered)";
        WinPostMsg(frame, WM_CLOSE, MPVOID, MPVOID);
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
  };
  auto answerAll = [&] {
    for (const Answer& a : answers) {
      const HWND frame = waitFor(a.windowId, 20s);
      if (frame == NULLHANDLE) return;
      if (a.inspect) a.inspect(frame);
      answer(frame, a.windowId, a.button);
    }
    while (!done) {
      for (const Answer& a : answers)
        if (HWND frame = Os2TestFind(a.windowId, 0, "WC_FRAME", nullptr))
          answer(frame, a.windowId, nullptr);
      std::this_thread::sleep_for(10ms);
    }
  };
  std::thread answerer([&] {
    answerAll();
    finished = true;
  });
  call();
  result.quitPosted = TakeQuit();
  done = true;
  // This thread keeps answering messages until the answerer is through: the answerer
  // reads this thread's windows, and the call's threads may send to them.
  QMSG message{};
  while (!finished) {
    while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, 0, 0, PM_REMOVE)) {
      if (message.msg == WM_QUIT)
        result.quitPosted = true;
      else
        WinDispatchMsg(GuiGetApp().anchorBlock, &message);
    }
    std::this_thread::sleep_for(5ms);
  }
  answerer.join();
  return result;
}

}  // namespace coretest
