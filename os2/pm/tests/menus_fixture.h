// Shared by the menu tests: the memory screen in a private temporary directory, a GUI
// thread that owns a frame with the test script's menu and a client that records what
// menus tell it, and the mouse and keys of a person through the input path.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "../input.h"
#include "data/menus_ids.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/temp_home.h"
#include "testsupport/window_thread.h"

namespace menutest {

// One notification or command as the client saw it: a and b are the two words of mp1
// (for commands: the id and the source word of mp2).
struct Event {
  ULONG msg;
  USHORT a;
  USHORT b;
  bool operator==(const Event&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{0x" << std::hex << e.msg << std::dec << "," << e.a << "," << e.b << "}";
}

class Log {
 public:
  static Log& Get() {
    static Log log;
    return log;
  }
  void Add(const Event& e) {
    std::lock_guard lock(mutex_);
    events_.push_back(e);
  }
  std::vector<Event> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  // The events of these kinds only, in order.
  std::vector<Event> Take(std::initializer_list<ULONG> kinds) {
    std::vector<Event> out;
    for (const Event& e : Take())
      if (std::find(kinds.begin(), kinds.end(), e.msg) != kinds.end()) out.push_back(e);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
};

constexpr ULONG kRun = WM_USER + 1;  // mp1: a std::function<void()> to run on the GUI thread
constexpr const char* kClientClass = "MenusTestClient";
constexpr ULONG kPopupFlags =
    PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;

struct ClientSettings {
  HWND popup = NULLHANDLE;   // opened at WM_CONTEXTMENU
  USHORT disableOnInit = 0;  // an item disabled as its submenu opens
};
inline ClientSettings& Settings() {
  static ClientSettings settings;
  return settings;
}

inline MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kRun:
      (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
      return nullptr;
    case WM_COMMAND:
    case WM_HELP:
      Log::Get().Add({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)});
      return nullptr;
    case WM_INITMENU:
      Log::Get().Add({msg, SHORT1FROMMP(mp1), 0});
      if (Settings().disableOnInit != 0)
        WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(Settings().disableOnInit, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
      return nullptr;
    case WM_MENUSELECT:
      Log::Get().Add({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
      return MRFROMSHORT(TRUE);
    case WM_MENUEND:
      Log::Get().Add({msg, SHORT1FROMMP(mp1), 0});
      return nullptr;
    case WM_CLOSE:
      Log::Get().Add({msg, 0, 0});
      return nullptr;  // the test ends the frame itself
    case WM_CONTEXTMENU:
      if (Settings().popup != NULLHANDLE) {
        POINTL pt{};
        WinQueryPointerPos(HWND_DESKTOP, &pt);
        WinMapWindowPoints(HWND_DESKTOP, hwnd, &pt, 1);
        WinPopupMenu(hwnd, hwnd, Settings().popup, pt.x, pt.y, 0, kPopupFlags);
      }
      return MRFROMSHORT(TRUE);
    case WM_ERASEBACKGROUND:
      return MRFROMSHORT(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The GUI thread: a frame (the script's menu and accelerators with FCF_MENU and
// FCF_ACCELTABLE) at 100,100 of 400 by 300, active, its loop running until the end.
class Gui {
 public:
  explicit Gui(ULONG fcf)
      : thread_([this, fcf](HAB hab) mutable {
          WinRegisterClass(hab, kClientClass, ClientProc, 0, 0);
          frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, kClientClass, "Menus", 0,
                                      NULLHANDLE, ID_MENUFRAME, &client_);
          WinSetWindowPos(frame_, HWND_TOP, 100, 100, 400, 300,
                          SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
          WinSetFocus(HWND_DESKTOP, client_);
        }, {}) {}
  ~Gui() {
    Call([this] {
      if (Settings().popup) WinDestroyWindow(Settings().popup);
      WinDestroyWindow(frame_);
    });
    Settings() = ClientSettings{};
    thread_.Stop();
  }
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  void Call(std::function<void()> fn) { WinSendMsg(client_, kRun, MPFROMP(&fn), MPVOID); }
  HWND frame() const { return frame_; }
  HWND client() const { return client_; }
  HWND Control(ULONG id) const { return WinWindowFromID(frame_, id); }

 private:
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
  // The profile's home and no log left from an earlier test, before the thread starts.
  [[maybe_unused]] bool reset_ = [] {
    testsupport::ProcessHome("menus");
    Log::Get().Take();
    return true;
  }();
  testsupport::WindowThread thread_;  // last: its thread sets the fields above
};

constexpr ULONG kTimeoutMs = 20000;

// The middle of an item in desktop coordinates (the menu must be showing).
inline POINTL ItemPoint(HWND menu, USHORT id) {
  RECTL r{};
  EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
  POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
  return p;
}

inline void Press(POINTL p, os2input::Button button = os2input::Button::One) {
  os2input::MouseMove(p.x, p.y);
  os2input::MouseButton(button, true, p.x, p.y);
}
inline void Release(POINTL p, os2input::Button button = os2input::Button::One) {
  os2input::MouseButton(button, false, p.x, p.y);
  ASSERT_TRUE(Os2TestIdle(kTimeoutMs));
}
inline void ClickAt(POINTL p, os2input::Button button = os2input::Button::One) {
  Press(p, button);
  Release(p, button);
}
inline void ClickItem(HWND menu, USHORT id) { ClickAt(ItemPoint(menu, id)); }

// "LoneAlt" presses and releases Alt alone; other names go to the test driver.
inline void Key(const std::string& name) {
  if (name == "LoneAlt") {
    os2input::Key(VK_ALT, 0, 0, 0, true);
    os2input::Key(VK_ALT, 0, 0, 0, false);
    ASSERT_TRUE(Os2TestIdle(kTimeoutMs));
    return;
  }
  ASSERT_TRUE(Os2TestKey(name.c_str())) << name;
}

// The showing submenu (or pop-up) with this window id, NULLHANDLE when none shows.
inline HWND Showing(ULONG id) { return Os2TestFind(0, id, WC_MENU, nullptr); }

inline std::vector<USHORT> Commands(const std::vector<Event>& events) {
  std::vector<USHORT> ids;
  for (const Event& e : events)
    if (e.msg == WM_COMMAND) ids.push_back(e.a);
  return ids;
}

}  // namespace menutest
