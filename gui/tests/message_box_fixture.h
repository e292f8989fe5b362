// Shared by the tests of the runtime's boxes: the memory screen, a thread with a message
// queue of its own that runs one call, and the box that call shows, read and answered
// through the test driver.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/window_thread.h"

namespace boxtest {

inline void UseHeadlessScreen() { ::setenv("PM_SCREEN", "headless", 1); }

// Runs the call on a thread that has a message queue; Wait answers its result (-1 until
// the call has returned).
class QueueThread : public testsupport::QueueCall<LONG> {
 public:
  explicit QueueThread(std::function<LONG()> call)
      : QueueCall((UseHeadlessScreen(), std::move(call)), -1) {}  // the screen before the thread
};

inline std::string TextOf(HWND hwnd) {
  char text[1024] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

// A showing message box: its frame, caption and text (its static texts joined).
struct ShownBox {
  HWND frame = NULLHANDLE;
  std::string caption;
  std::string text;
};

// Waits for a box with the caption (null: any box with the window id).
inline ShownBox WaitForBox(ULONG windowId, const char* caption) {
  ShownBox box;
  box.frame = Os2TestWait(windowId, 0, "WC_FRAME", caption, 20000);
  if (box.frame == NULLHANDLE) return box;
  box.caption = TextOf(box.frame);
  // The icon is a static too; its text names the system picture ("#13").
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.parent == box.frame && w.className == "WC_STATIC" && !w.text.empty() && w.text[0] != '#')
      box.text += w.text;
  return box;
}

// Clicks the box's button with the text (as shown, without the mnemonic's "~").
inline bool Press(const ShownBox& box, const char* button) {
  for (const Os2WindowInfo& w : Os2TestWindows()) {
    std::string shown = w.text;
    std::erase(shown, '~');
    if (w.parent == box.frame && w.className == "WC_BUTTON" && shown == button)
      return Os2TestClick(w.hwnd);
  }
  return false;
}

}  // namespace boxtest
