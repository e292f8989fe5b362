// The host exchanges of the X11 screen put together: the atoms, the jobs for the
// screen's thread, the selection replies, the window manager's side made on first use,
// and the screen's side given to the clipboard and the drag loop.
#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include <mutex>

#include "os2.h"
#include "os2/host.h"
#include "screen/backend.h"
#include "screen/window_system.h"
#include "screen/x11/xdnd.h"
#include "screen/x11/xdnd_host.h"

namespace os2screen {

// Joins the parts of the host exchange on one display connection. Other threads never draw on the
// display directly through XJobs: they queue a closure, wake is called, and the screen's thread
// runs the queue in RunPending. XHostImpl owns the parts through a shared pointer and gives out
// only a weak one, from its first queued job. Events go to Handle, which records their time in the
// shared XContext and offers them to the drop target, the drag source and the clipboard in turn.
// These answer through the context's property, message and coordinate helpers. LazySite stands
// between them and the window manager.
XAtoms::XAtoms(Display* display) {
  const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  aware = atom("XdndAware");
  enter = atom("XdndEnter");
  position = atom("XdndPosition");
  status = atom("XdndStatus");
  leave = atom("XdndLeave");
  drop = atom("XdndDrop");
  finished = atom("XdndFinished");
  selection = atom("XdndSelection");
  typeList = atom("XdndTypeList");
  actionCopy = atom("XdndActionCopy");
  actionMove = atom("XdndActionMove");
  actionLink = atom("XdndActionLink");
  actionAsk = atom("XdndActionAsk");
  actionPrivate = atom("XdndActionPrivate");
  directSave = atom("XdndDirectSave0");
  uriList = atom("text/uri-list");
  textPlain = atom("text/plain");
  clipboard = atom("CLIPBOARD");
  targets = atom("TARGETS");
  utf8String = atom("UTF8_STRING");
  string = XA_STRING;
  text = atom("TEXT");
  incr = atom("INCR");
  atomType = XA_ATOM;
  targetProperty = atom("OS2_XDND_DATA");
  clipboardProperty = atom("OS2_CLIPBOARD_DATA");
}

// False means the queue has stopped and the job will never run, so a caller must not wait for its
// result.
bool XJobs::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    jobs_.push_back(std::move(job));
  }
  // Called after the lock is released, so the woken thread can enter RunPending without waiting
  // for this one.
  wake_();
  return true;
}

void XJobs::RunPending() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(mutex_);
    // The queue is emptied under the lock but run outside it: a job may itself call Post, which
    // would otherwise block on the same mutex. Such a job waits for the next RunPending, for which
    // Post has called wake again.
    jobs.swap(jobs_);
  }
  for (auto& job : jobs) job();
}

// Drops the jobs still queued and refuses later ones. It does not wait for a batch that RunPending
// has already taken out.
void XJobs::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  jobs_.clear();
}

// For format 32, data must point to an array of long, as Xlib expects even where long has 64 bits;
// count is in elements, not bytes.
void XContext::Reply(const XSelectionRequestEvent& request, Atom type, int format, const void* data,
                     int count, bool refuse) {
  // An old requestor names no property: the target is the property then.
  Atom property = request.property ? request.property : request.target;
  if (refuse) {
    // A SelectionNotify whose property is None tells the requestor that the conversion was
    // refused; nothing is written to its window then.
    property = 0;
  } else {
    // The data must be in place before the notice goes out, since the requestor reads the property
    // as soon as it is told.
    XChangeProperty(display, request.requestor, property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), count);
  }
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.display = display;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = property;
  notify.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &notify);
  XFlush(display);
}

// Returns the raw bytes, empty when the read fails or the property is missing. The type tells a
// missing property (None) from one that exists but is empty.
std::string XContext::ReadProperty(::Window w, Atom property, bool remove, Atom* type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  // The length is counted in 32-bit units, and LONG_MAX / 4 asks for the whole value at once. The
  // server deletes the property only when a read leaves nothing behind, so remove relies on this.
  if (XGetWindowProperty(display, w, property, 0, LONG_MAX / 4, remove ? True : False,
                         AnyPropertyType, &actual, &format, &count, &after, &data) == Success &&
      data) {
    // Xlib hands back format 32 items as longs. Four atoms where long has 8 bytes give 4 * 8 = 32
    // bytes, so callers must step through the value by sizeof(long), not by 4.
    const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
    value.assign(reinterpret_cast<const char*>(data), count * unit);
  }
  if (data) XFree(data);
  if (type) *type = actual;
  return value;
}

void XContext::SendClient(::Window w, Atom messageType, long l0, long l1, long l2, long l3,
                          long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = w;
  event.xclient.message_type = messageType;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, w, False, NoEventMask, &event);
  XFlush(display);
}

// X counts rows down from the top, the desktop counts up from the bottom. With a height of 768,
// the top row 0 becomes 767 and row 767 becomes 0.
void XContext::DesktopFromRoot(int rx, int ry, LONG& x, LONG& y) const {
  int wx = 0, wy = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, DefaultRootWindow(display), origin, rx, ry, &wx, &wy, &child);
  x = wx;
  y = LONG(height) - 1 - wy;
}

// The inverse of DesktopFromRoot: the same flip, done before the translation instead of after it.
void XContext::RootFromDesktop(LONG x, LONG y, int& rx, int& ry) const {
  ::Window child = 0;
  XTranslateCoordinates(display, origin, DefaultRootWindow(display), int(x), int(height - 1 - y),
                        &rx, &ry, &child);
}

unsigned long ProgramCodePage() {
  // Asked for once, on the first call; later calls return the same value even if the country
  // information changes.
  static const unsigned long codepage = [] {
    COUNTRYINFO info{};
    Os2HostCountry(&info);
    return static_cast<unsigned long>(info.codepage);
  }();
  return codepage;
}

namespace {

std::string HostName() {
  char name[256] = {};
  // One byte less than the buffer is offered, so the last zero stays and a cut name is still
  // terminated.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The window manager's side, made when first asked for: the screen may start before
// the window manager registers itself. Once shut down it makes none again.
class LazySite final : public HostDragSite {
 public:
  ~LazySite() override { Shutdown(); }

  void Post(std::function<void()> job) override {
    if (HostDragSite* site = Get()) site->Post(std::move(job));
  }
  void Shutdown() override {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    if (site_) site_->Shutdown();
  }
  // Without a site, the calls that return something answer false or an empty list.
  bool Over(unsigned long session, const std::vector<std::string>& files, LONG x, LONG y,
            USHORT operation) override {
    HostDragSite* site = Get();
    return site && site->Over(session, files, x, y, operation);
  }
  bool Drop(unsigned long session) override {
    HostDragSite* site = Get();
    return site && site->Drop(session);
  }
  void End(bool deleteStrings) override {
    if (HostDragSite* site = Get()) site->End(deleteStrings);
  }
  std::vector<HostDragItem> ReadItems(PDRAGINFO info) override {
    HostDragSite* site = Get();
    return site ? site->ReadItems(info) : std::vector<HostDragItem>{};
  }
  bool Hold(PDRAGINFO info) override {
    HostDragSite* site = Get();
    return site && site->Hold(info);
  }
  void Release(PDRAGINFO info) override {
    if (HostDragSite* site = Get()) site->Release(info);
  }
  void Render(const std::vector<RenderRequest>& requests,
              std::function<void(bool)> done) override {
    if (HostDragSite* site = Get()) site->Render(requests, std::move(done));
  }
  void EndConversation(const std::vector<std::pair<HWND, ULONG>>& items, PDRAGINFO info,
                       bool ok) override {
    if (HostDragSite* site = Get()) site->EndConversation(items, info, ok);
  }
  void ClipboardTextFromHost(const std::string& text) override {
    if (HostDragSite* site = Get()) site->ClipboardTextFromHost(text);
  }

 private:
  // Null when no window system is registered yet; the next call tries again. The lock covers the
  // making, so two threads cannot make two sites. The pointer stays valid after the unlock because
  // site_ is not replaced until this object is destroyed.
  HostDragSite* Get() {
    std::lock_guard lock(mutex_);
    if (!site_ && !shutDown_) {
      if (WindowSystem* windows = RegisteredWindowSystem()) site_ = windows->MakeHostDragSite();
    }
    return site_.get();
  }

  std::mutex mutex_;
  std::unique_ptr<HostDragSite> site_;
  bool shutDown_ = false;
};

// The parts, and the screen's side that the clipboard and the drag loop call: they hold
// it weakly, so a call that comes as the screen ends finds nothing.
struct Exchanges final : HostExchange {
  Exchanges(Display* display, XScreenWindows windows, std::function<void()> wake)
      : jobs(std::move(wake)),
        context{display,         windows.own, windows.origin, windows.height,
                std::move(windows.isScreen), XAtoms(display), jobs, site, HostName()},
        target(context),
        source(context),
        clipboard(context) {}
  // The site's jobs use the parts: its thread ends first.
  ~Exchanges() override {
    jobs.Stop();
    site.Shutdown();
  }

  void ClipboardRefresh() override { clipboard.Refresh(); }
  void ClipboardTextSet(const std::string& text) override { clipboard.TextSet(text); }
  MRESULT DragOver(PDRAGINFO info, LONG x, LONG y) override { return source.Over(info, x, y); }
  void DragLeave() override { source.Leave(); }
  bool DragDrop(PDRAGINFO info) override { return source.Drop(info); }

  // The order matters: members are built from top to bottom and destroyed in reverse. The context
  // is built from jobs and site, and the last three from the context, so each must follow what it
  // uses.
  XJobs jobs;
  LazySite site;
  XContext context;
  XdndTarget target;
  XdndSource source;
  XClipboard clipboard;
};

// CurrentTime here stands for an event whose time is not read; Handle then keeps the last known
// time.
Time EventTime(const XEvent& event) {
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      return event.xbutton.time;
    case MotionNotify:
      return event.xmotion.time;
    case KeyPress:
    case KeyRelease:
      return event.xkey.time;
    case PropertyNotify:
      return event.xproperty.time;
    default:
      return CurrentTime;
  }
}

class XHostImpl final : public XHost {
 public:
  XHostImpl(Display* display, XScreenWindows windows, std::function<void()> wake)
      : parts_(std::make_shared<Exchanges>(display, std::move(windows), std::move(wake))) {
    // The window manager may be starting this screen right now: the screen's side is
    // given to it from the screen's own thread, and only then do the windows take drops.
    std::weak_ptr<Exchanges> weak = parts_;
    // The job captures this as a bare pointer, which holds because the destructor stops the queue
    // before the object goes.
    parts_->jobs.Post([this, weak] {
      SetHostExchange(weak);
      ready_ = true;
      const XContext& c = parts_->context;
      if (c.IsScreen(c.window)) Aware(c.window);
      for (const ::Window w : early_) Aware(w);
      early_.clear();
      XFlush(c.display);
    });
  }

  void Aware(::Window w) override {
    if (!ready_) {
      // Kept until the constructor's job has run, which then announces these windows itself.
      early_.push_back(w);
      return;
    }
    // A long, not an int, because Xlib reads format 32 data as longs.
    const long version = 5;
    const XContext& c = parts_->context;
    XChangeProperty(c.display, w, c.atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  }

  void Resized(long height) override { parts_->context.height = height; }

  // Withdraws the exchange first, so no new calls find it, then drops the queued jobs. The stop
  // cannot be left to the parts' own destructor: a caller that has locked the weak pointer may
  // keep them alive a little longer than this object.
  ~XHostImpl() override {
    SetHostExchange({});
    parts_->jobs.Stop();
  }

  bool Handle(const XEvent& event) override {
    Exchanges& p = *parts_;
    // Stored before the parts see the event, so they already work with its time.
    if (const Time t = EventTime(event); t != CurrentTime) p.context.time = t;
    // The first part that claims the event ends the search; later ones do not see it.
    return p.target.Handle(event) || p.source.Handle(event) || p.clipboard.Handle(event);
  }

  void RunPending() override { parts_->jobs.RunPending(); }

 private:
  std::shared_ptr<Exchanges> parts_;
  // The screen thread's own: windows made before the screen's side was given out.
  bool ready_ = false;
  std::vector<::Window> early_;
};

}  // namespace

std::unique_ptr<XHost> XHost::Create(Display* display, XScreenWindows windows,
                                     std::function<void()> wake) {
  return std::make_unique<XHostImpl>(display, std::move(windows), std::move(wake));
}

}  // namespace os2screen
