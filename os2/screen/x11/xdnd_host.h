// What the parts of the host exchanges share: the atoms, the jobs run on the screen's
// thread (the only one that speaks to the display), the window manager's side that
// speaks to PM windows for them (host_exchange.h), and the selection replies.
#pragma once
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os2/pmdrag.h"
#include "screen/host_exchange.h"

namespace os2screen {

struct XAtoms {
  explicit XAtoms(Display* display);
  Atom aware, enter, position, status, leave, drop, finished, selection, typeList;
  Atom actionCopy, actionMove, actionLink, actionAsk, actionPrivate;
  Atom directSave, uriList, textPlain;
  Atom clipboard, targets, utf8String, string, text, incr, atomType;
  Atom targetProperty, clipboardProperty;  // where the screen takes what it asks for
};

// Jobs for the screen's thread. Post and Ask fail once stopped.
class XJobs {
 public:
  explicit XJobs(std::function<void()> wake) : wake_(std::move(wake)) {}
  bool Post(std::function<void()> job);
  void RunPending();
  void Stop();

  // Runs job on the screen's thread and waits for its answer (none on time-out).
  template <typename T>
  std::optional<T> Ask(std::function<T()> job, std::chrono::milliseconds timeout) {
    struct Slot {
      std::mutex mutex;
      std::condition_variable cv;
      std::optional<T> value;
    };
    auto slot = std::make_shared<Slot>();
    if (!Post([slot, job = std::move(job)] {
          T value = job();
          std::lock_guard lock(slot->mutex);
          slot->value = std::move(value);
          slot->cv.notify_all();
        }))
      return std::nullopt;
    std::unique_lock lock(slot->mutex);
    slot->cv.wait_for(lock, timeout, [&] { return slot->value.has_value(); });
    return slot->value;
  }

 private:
  std::function<void()> wake_;
  std::mutex mutex_;
  std::vector<std::function<void()>> jobs_;
  bool stopped_ = false;
};

// What the parts share.
struct XContext {
  Display* display;
  ::Window window;  // the screen's own (XScreenWindows::own)
  ::Window origin;
  long height;
  std::function<bool(::Window)> isScreen;
  XAtoms atoms;
  XJobs& jobs;
  HostDragSite& site;
  std::string localHost;    // this machine's name, as file URIs may carry it
  Time time = CurrentTime;  // the server time of the latest event seen

  // Screen's thread. Answers a SelectionRequest: data of type (format 8, or 32 for
  // atoms) into its property, or a refusal when refuse.
  void Reply(const XSelectionRequestEvent& request, Atom type, int format, const void* data,
             int count, bool refuse = false);
  void Refuse(const XSelectionRequestEvent& request) { Reply(request, 0, 8, nullptr, 0, true); }
  // The whole value of a property of a window (deleted when remove), its type in *type.
  std::string ReadProperty(::Window w, Atom property, bool remove, Atom* type = nullptr);
  // Sends a client message of the drag protocol to w.
  void SendClient(::Window w, Atom messageType, long l0, long l1, long l2, long l3, long l4);
  bool IsScreen(::Window w) const { return isScreen && isScreen(w); }
  // The desktop point of a root one, and back.
  void DesktopFromRoot(int rx, int ry, LONG& x, LONG& y) const;
  void RootFromDesktop(LONG x, LONG y, int& rx, int& ry) const;
};

// Host programs dropping files onto the screen.
class XdndTarget {
 public:
  explicit XdndTarget(XContext& c) : c_(c) {}
  bool Handle(const XEvent& event);

 private:
  struct Position {
    LONG x, y;
    USHORT operation;
  };
  void Enter(const XClientMessageEvent& e);
  void Over(const XClientMessageEvent& e);
  void Dropped(const XClientMessageEvent& e);
  void Left();
  void FilesArrived(const XSelectionEvent& e);
  void ForwardPosition();
  void ForwardDrop();
  void SendStatus(bool accepted);
  void SendFinished(::Window source, ::Window over, bool accepted);

  XContext& c_;
  // The screen thread's own.
  unsigned long session_ = 0;
  ::Window source_ = 0;
  ::Window over_ = 0;  // the screen's window the source speaks to
  int version_ = 0;
  bool offersUris_ = false;
  bool haveFiles_ = false;
  bool fetching_ = false;
  bool dropWaiting_ = false;
  std::vector<std::string> files_;
  std::optional<Position> pending_;
};

// PM drags leaving the screen for host windows.
class XdndSource {
 public:
  explicit XdndSource(XContext& c) : c_(c) {}
  ~XdndSource();
  bool Handle(const XEvent& event);
  // The drag loop's hooks (the source's thread).
  MRESULT Over(PDRAGINFO info, LONG x, LONG y);
  void Leave();
  bool Drop(PDRAGINFO info);

  using Item = HostDragItem;

 private:
  struct Conversation {
    std::vector<Item> items;
    PDRAGINFO info = nullptr;  // held until the conversation ends
    bool dropped = false;
    bool rendering = false;
    std::optional<std::vector<std::string>> uris;  // once made
    std::vector<XSelectionRequestEvent> waiting;   // uri-list requests meanwhile
  };
  unsigned long Move(LONG x, LONG y, std::shared_ptr<Conversation> fresh);
  ::Window FindAware(int rx, int ry, int& version) const;
  void EnterTarget(::Window target, int version);
  void LeaveTarget();
  void Request(const XSelectionRequestEvent& r);
  void DirectSave(const XSelectionRequestEvent& r);
  void OfferUris(const XSelectionRequestEvent& r);
  void UrisMade(bool ok, const std::string& dir);
  void EndConversation(bool ok);
  std::vector<Atom> Types() const;

  XContext& c_;
  // The screen thread's own.
  std::shared_ptr<Conversation> talk_;
  ::Window target_ = 0;
  int version_ = 0;
  std::vector<std::string> tempDirs_;
  // Shared with the source's thread.
  std::mutex mutex_;
  std::condition_variable statusCv_;
  unsigned long sent_ = 0;      // positions sent
  unsigned long answered_ = 0;  // the position the last status answered
  bool accepted_ = false;
  std::shared_ptr<Conversation> building_;  // the source thread's, until handed over
};

// The CLIPBOARD selection and CF_TEXT.
class XClipboard {
 public:
  explicit XClipboard(XContext& c) : c_(c) {}
  bool Handle(const XEvent& event);
  // The clipboard's hooks (the program's threads).
  void Refresh();
  void TextSet(const std::string& text);

 private:
  struct Fetch {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool ok = false;
    std::string text;  // in the program's code page
  };
  void Finish(bool ok, const std::string& text);
  void Request(const XSelectionRequestEvent& r);

  XContext& c_;
  // The screen thread's own.
  std::string text_;  // the program's text while the screen owns CLIPBOARD
  bool owned_ = false;
  Atom asked_ = 0;  // the target being fetched, 0 for none
  std::chrono::steady_clock::time_point askedAt_;
  std::vector<std::shared_ptr<Fetch>> fetches_;
};

// The program's code page (from the host's locale).
unsigned long ProgramCodePage();

}  // namespace os2screen
