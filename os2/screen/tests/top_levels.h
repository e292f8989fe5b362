// For the tests of the screen of host windows: the window system as the screen sees it,
// with the top-level windows the test names and a record of what the host told it. All
// else (composing the picture, the input path, the exchanges) is the window manager's
// own, which it stands in front of.
#pragma once
#include <mutex>
#include <vector>

#include "testsupport/wait.h"

#include "../backend.h"
#include "../screen.h"
#include "../window_system.h"

namespace screentest {

class TopLevels final : public os2screen::WindowSystem {
 public:
  struct Change {
    HWND hwnd;
    os2screen::HostChange change;
    RECTL rect;
  };

  // Stands in front of the registered window system (the window manager must have
  // started: a thread has called WinInitialize); stays for the process.
  static TopLevels& Install() {
    static TopLevels* const standIn = [] {
      auto* s = new TopLevels(os2screen::RegisteredWindowSystem());
      os2screen::SetWindowSystem(s);
      return s;
    }();
    return *standIn;
  }

  // The top-level windows the screen shows from now on, bottom to top.
  void Show(std::vector<os2screen::TopLevel> tops) { ShowCounted(std::move(tops)); }
  // Shows them and waits until the screen has read them: it updates its host windows
  // before it handles anything the test does on the host after this.
  bool ShowRead(std::vector<os2screen::TopLevel> tops) {
    const unsigned long shownAt = ShowCounted(std::move(tops));
    return testsupport::WaitUntil([&] {
      std::lock_guard lock(mutex_);
      return queries_ > shownAt;
    });
  }
  std::vector<Change> TakeChanges() {
    std::lock_guard lock(mutex_);
    return std::exchange(changes_, {});
  }

  std::unique_ptr<os2screen::Composition> Compose(
      const RECTL& area, std::shared_ptr<os2gpi::Canvas> overlay) override {
    return real_->Compose(area, std::move(overlay));
  }
  void MouseMove(LONG x, LONG y) override { real_->MouseMove(x, y); }
  void MouseButton(int button, bool down, LONG x, LONG y) override {
    real_->MouseButton(button, down, x, y);
  }
  void MouseWheel(int notches, LONG x, LONG y) override { real_->MouseWheel(notches, x, y); }
  void Key(USHORT vk, USHORT ch, UCHAR scan, ULONG kcShifts, bool down) override {
    real_->Key(vk, ch, scan, kcShifts, down);
  }
  void ContextMenuKey() override { real_->ContextMenuKey(); }
  void CloseRequested() override {}
  os2screen::DesktopFrames QueryDesktopFrames() override {
    return os2screen::DesktopFrames::NoFrames;
  }
  void RestoreMinimizedFrames() override {}
  std::vector<os2screen::TopLevel> QueryTopLevels() override {
    std::lock_guard lock(mutex_);
    ++queries_;
    return tops_;
  }
  void HostChanged(HWND hwnd, os2screen::HostChange change, const RECTL& rect) override {
    std::lock_guard lock(mutex_);
    changes_.push_back({hwnd, change, rect});
  }
  void DesktopResized(LONG cx, LONG cy) override { real_->DesktopResized(cx, cy); }
  std::unique_ptr<os2screen::HostDragSite> MakeHostDragSite() override {
    return real_->MakeHostDragSite();
  }
  void SetHostExchange(std::weak_ptr<os2screen::HostExchange> exchange) override {
    real_->SetHostExchange(std::move(exchange));
  }

 private:
  explicit TopLevels(os2screen::WindowSystem* real) : real_(real) {}

  // Sets the top-level windows; answers how often the screen had read them before.
  unsigned long ShowCounted(std::vector<os2screen::TopLevel> tops) {
    unsigned long shownAt = 0;
    {
      std::lock_guard lock(mutex_);
      tops_ = std::move(tops);
      shownAt = queries_;
    }
    os2screen::Invalidate({0, 0, os2screen::Width(), os2screen::Height()});
    return shownAt;
  }

  os2screen::WindowSystem* const real_;
  std::mutex mutex_;
  std::vector<os2screen::TopLevel> tops_;
  std::vector<Change> changes_;
  unsigned long queries_ = 0;  // of the top-level windows, by the screen
};

}  // namespace screentest
