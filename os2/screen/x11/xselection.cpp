// The CLIPBOARD selection mirrors CF_TEXT: text the program sets makes the screen's
// window the owner (UTF8_STRING, STRING, TEXT, TARGETS); text of a host owner is fetched
// as a thread opens the clipboard, with a time-out, in the program's code page.
#include <X11/Xatom.h>

#include "os2.h"
#include "os2/host.h"
#include "screen/x11/xdnd_host.h"
#include "screen/x11/xdnd_text.h"

namespace os2screen {
namespace {

constexpr auto kFetchWait = std::chrono::milliseconds(1500);

}  // namespace

void XClipboard::TextSet(const std::string& text) {
  c_.jobs.Post([this, text] {
    text_ = text;
    XSetSelectionOwner(c_.display, c_.atoms.clipboard, c_.window, c_.time);
    owned_ = XGetSelectionOwner(c_.display, c_.atoms.clipboard) == c_.window;
    XFlush(c_.display);
  });
}

void XClipboard::Refresh() {
  auto fetch = std::make_shared<Fetch>();
  const bool posted = c_.jobs.Post([this, fetch] {
    const ::Window owner = XGetSelectionOwner(c_.display, c_.atoms.clipboard);
    if (owner == 0 || owner == c_.window) {
      std::lock_guard lock(fetch->mutex);
      fetch->done = true;
      fetch->cv.notify_all();
      return;
    }
    fetches_.push_back(fetch);
    // An owner that never answered does not hold up a new question.
    if (asked_ && std::chrono::steady_clock::now() - askedAt_ < kFetchWait) return;
    asked_ = c_.atoms.utf8String;
    askedAt_ = std::chrono::steady_clock::now();
    XConvertSelection(c_.display, c_.atoms.clipboard, asked_, c_.atoms.clipboardProperty, c_.window,
                      c_.time);
    XFlush(c_.display);
  });
  if (!posted) return;
  std::unique_lock lock(fetch->mutex);
  fetch->cv.wait_for(lock, kFetchWait, [&] { return fetch->done; });
  if (!fetch->ok) return;
  const std::string text = fetch->text;
  lock.unlock();
  c_.site.ClipboardTextFromHost(text);
}

void XClipboard::Finish(bool ok, const std::string& text) {
  asked_ = 0;
  for (const auto& fetch : fetches_) {
    std::lock_guard lock(fetch->mutex);
    fetch->done = true;
    fetch->ok = ok;
    fetch->text = text;
    fetch->cv.notify_all();
  }
  fetches_.clear();
}

bool XClipboard::Handle(const XEvent& event) {
  const XAtoms& a = c_.atoms;
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.selection != a.clipboard) return false;
      Request(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.selection != a.clipboard) return false;
      owned_ = false;
      text_.clear();
      return true;
    case SelectionNotify: {
      const XSelectionEvent& e = event.xselection;
      if (e.selection != a.clipboard || e.requestor != c_.window) return false;
      if (!asked_) return true;  // an answer that came too late
      if (!e.property) {
        // An owner without UTF-8 may still have Latin-1.
        if (asked_ == a.utf8String) {
          asked_ = a.string;
          XConvertSelection(c_.display, a.clipboard, a.string, a.clipboardProperty, c_.window,
                            c_.time);
          XFlush(c_.display);
        } else {
          Finish(false, {});
        }
        return true;
      }
      Atom type = 0;
      const std::string value = c_.ReadProperty(c_.window, e.property, true, &type);
      if (type == a.incr) {
        Finish(false, {});  // too big to be handed over in one piece
      } else {
        const bool utf8 = type == a.utf8String;
        Finish(true, HostTextToProgram(value, utf8, ProgramCodePage()));
      }
      return true;
    }
    default:
      return false;
  }
}

void XClipboard::Request(const XSelectionRequestEvent& r) {
  const XAtoms& a = c_.atoms;
  if (!owned_) return c_.Refuse(r);
  if (r.target == a.targets) {
    const long list[] = {long(a.targets), long(a.utf8String), long(a.string), long(a.text)};
    c_.Reply(r, XA_ATOM, 32, list, 4);
  } else if (r.target == a.utf8String || r.target == a.text) {
    const std::string utf8 = ProgramTextToUtf8(text_, ProgramCodePage());
    c_.Reply(r, a.utf8String, 8, utf8.data(), int(utf8.size()));
  } else if (r.target == a.string) {
    const std::string latin1 = ProgramTextToLatin1(text_, ProgramCodePage());
    c_.Reply(r, a.string, 8, latin1.data(), int(latin1.size()));
  } else {
    c_.Refuse(r);
  }
}

}  // namespace os2screen
