// Session windows: every text-mode child session has a top-level frame titled like the
// session, owned by a thread of the window system. Its paste command (WM_SYSCOMMAND
// 0x9F) types the clipboard's text into the session's terminal; a visible session's
// window shows the last lines the program wrote.
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel.h"
#include "os2/host.h"
#include "os2/pmdrag.h"

namespace os2pm {

namespace {

constexpr ULONG kPasteCommand = 0x9F;
constexpr ULONG kOpenSession = WM_USER + 1;   // mp1: session id
constexpr ULONG kCloseSession = WM_USER + 2;  // mp1: session id
constexpr ULONG kRefreshTimer = 1;
constexpr ULONG kRefreshMs = 500;
constexpr PCSZ kManagerClass = "Os2SessionManager";
constexpr PCSZ kClientClass = "Os2SessionClient";

struct SessionRequest {
  std::string title;
  bool visible;
  bool done = false;  // the manager has made the window (or failed to)
};

// The thread that owns every session window, started with the first session.
class SessionWindows {
 public:
  static SessionWindows& Instance() {
    static SessionWindows* windows = new SessionWindows();  // lives as long as the process
    return *windows;
  }

  // Begins the session's window, which the manager makes while the caller goes on.
  void Begin(ULONG id, SessionRequest request) {
    const HWND manager = Manager();
    if (manager == NULLHANDLE) return;
    std::lock_guard lock(mutex_);
    requests_[id] = std::move(request);
    if (!WinPostMsg(manager, kOpenSession, MPFROMLONG(id), MPVOID)) requests_.erase(id);
  }
  // Waits until the window begun for the session stands.
  void Await(ULONG id) {
    std::unique_lock lock(mutex_);
    madeCv_.wait(lock, [&] {
      auto it = requests_.find(id);
      return it == requests_.end() || it->second.done;
    });
    requests_.erase(id);
  }
  void Close(ULONG id) {
    {
      std::lock_guard lock(mutex_);
      requests_.erase(id);
    }
    if (HWND manager = Manager()) WinPostMsg(manager, kCloseSession, MPFROMLONG(id), MPVOID);
  }

 private:
  SessionWindows() = default;

  HWND Manager() {
    std::unique_lock lock(mutex_);
    if (!started_) {
      started_ = true;
      std::thread([this] { Run(); }).detach();
    }
    runningCv_.wait(lock, [this] { return running_; });
    return manager_;
  }

  void Run() {
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinCancelShutdown(hmq, TRUE);  // the windows go with their sessions, not with a quit
    WinRegisterClass(hab, kManagerClass, ManagerProc, 0, 0);
    WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
    const HWND manager = WinCreateWindow(HWND_OBJECT, kManagerClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                                         HWND_TOP, 0, nullptr, nullptr);
    {
      std::lock_guard lock(mutex_);
      manager_ = manager;
      running_ = true;
    }
    runningCv_.notify_all();
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  }

  static MRESULT ManagerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

  std::mutex mutex_;  // guards what follows, up to frames_
  std::condition_variable runningCv_;
  std::condition_variable madeCv_;
  std::map<ULONG, SessionRequest> requests_;  // windows begun and not yet awaited
  bool started_ = false;
  bool running_ = false;
  HWND manager_ = NULLHANDLE;
  std::map<ULONG, HWND> frames_;  // touched on the manager's thread only
  PFNWP frameProc_ = nullptr;
};

MRESULT SessionWindows::ManagerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  SessionWindows& self = Instance();
  const ULONG id = LONGFROMMP(mp1);
  switch (msg) {
    case kOpenSession: {
      SessionRequest request;
      {
        std::lock_guard lock(self.mutex_);
        auto it = self.requests_.find(id);
        if (it == self.requests_.end()) return MRFROMLONG(FALSE);  // its start failed
        request = it->second;
      }
      ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
      HWND client = NULLHANDLE;
      const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass,
                                            request.title.c_str(), 0, NULLHANDLE, 0, &client);
      if (frame != NULLHANDLE) {
        WinSetWindowULong(frame, QWL_USER, id);
        self.frameProc_ = WinSubclassWindow(frame, FrameProc);
        self.frames_[id] = frame;
        if (request.visible) {
          WinSetWindowPos(frame, HWND_TOP, 60, 60, 560, 320, SWP_MOVE | SWP_SIZE | SWP_SHOW);
          WinStartTimer(WinQueryAnchorBlock(hwnd), client, kRefreshTimer, kRefreshMs);
        }
      }
      {
        std::lock_guard lock(self.mutex_);
        if (auto it = self.requests_.find(id); it != self.requests_.end()) it->second.done = true;
      }
      self.madeCv_.notify_all();
      return MRFROMLONG(frame != NULLHANDLE);
    }
    case kCloseSession: {
      auto it = self.frames_.find(id);
      if (it != self.frames_.end()) {
        WinDestroyWindow(it->second);
        self.frames_.erase(it);
      }
      return MRFROMLONG(0);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT SessionWindows::FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SYSCOMMAND && SHORT1FROMMP(mp1) == kPasteCommand) {
    Os2PasteClipboard(WinQueryWindowULong(hwnd, QWL_USER));
    return MRFROMLONG(0);
  }
  // Closing the window is the program's business: the session ends it.
  if (msg == WM_CLOSE) return MRFROMLONG(0);
  return Instance().frameProc_(hwnd, msg, mp1, mp2);
}

// The last lines the session wrote, in a monospaced font.
MRESULT SessionWindows::ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_TIMER:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case WM_PAINT: {
      RECTL area;
      const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      RECTL rcl;
      WinQueryWindowRect(hwnd, &rcl);
      WinFillRect(hps, &rcl, CLR_BLACK);
      Os2GpiSetFontByName(hps, "10.System VIO");
      const ULONG id = WinQueryWindowULong(WinQueryWindow(hwnd, QW_PARENT), QWL_USER);
      std::string output;
      Os2SessionOutput(id, output);
      std::vector<std::string> lines;
      std::istringstream in(output);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
      FONTMETRICS fm;
      GpiQueryFontMetrics(hps, sizeof fm, &fm);
      const LONG lineHeight = std::max<LONG>(1, fm.lMaxBaselineExt);
      LONG y = 2;
      for (auto it = lines.rbegin(); it != lines.rend() && y < rcl.yTop; ++it, y += lineHeight) {
        RECTL line{2, y, rcl.xRight - 2, y + lineHeight};
        WinDrawText(hps, LONG(it->size()), it->c_str(), &line, CLR_PALEGRAY, CLR_BLACK, DT_LEFT);
      }
      WinEndPaint(hps);
      return MRFROMLONG(0);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void WatchSessions(ULONG id, const char* title, bool visible, Os2SessionEvent event) {
  SessionWindows& windows = SessionWindows::Instance();
  switch (event) {
    case Os2SessionEvent::Starting:
      windows.Begin(id, SessionRequest{title ? title : "", visible});
      break;
    case Os2SessionEvent::Started:
      windows.Await(id);
      break;
    case Os2SessionEvent::Ended:
      windows.Close(id);
      break;
  }
}

}  // namespace

void StartSessionWindows() { Os2SetSessionWatcher(WatchSessions); }

}  // namespace os2pm
