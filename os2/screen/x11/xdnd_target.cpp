// Files dropped onto the screen by host programs (XDND as a target): the list of
// text/uri-list goes to the window manager's side (HostDragSite), which offers it to the
// PM window under the pointer as a drag of one item per file. A host move is answered
// and passed on as a copy, so the source never deletes its originals.
#include <algorithm>

#include "os2.h"
#include "screen/x11/xdnd_host.h"
#include "screen/x11/xdnd_text.h"

namespace os2screen {

bool XdndTarget::Handle(const XEvent& event) {
  const XAtoms& a = c_.atoms;
  // The file list arrives at the screen's own window, which asked for it, while drag messages go
  // to whichever screen window is under the pointer.
  if (event.type == SelectionNotify && event.xselection.selection == a.selection &&
      event.xselection.requestor == c_.window) {
    FilesArrived(event.xselection);
    return true;
  }
  if (event.type != ClientMessage || !c_.IsScreen(event.xclient.window)) return false;
  const XClientMessageEvent& e = event.xclient;
  if (e.message_type == a.enter) {
    Enter(e);
  } else if (e.message_type == a.position) {
    Over(e);
  } else if (e.message_type == a.drop) {
    Dropped(e);
  } else if (e.message_type == a.leave) {
    if (::Window(e.data.l[0]) == source_) Left();
  } else {
    return false;
  }
  return true;
}

void XdndTarget::Enter(const XClientMessageEvent& e) {
  if (source_) Left();  // a source that never said it left
  // A new number lets answers still under way for the previous drag be told apart and dropped.
  ++session_;
  source_ = ::Window(e.data.l[0]);
  over_ = e.window;
  // The top byte is the version and bit 0 says the source has more than three types: 0x05000001
  // means version 5, with the types in a property on the source's window.
  version_ = int((unsigned long)(e.data.l[1]) >> 24);
  std::vector<Atom> types;
  if (e.data.l[1] & 1) {
    Atom type = 0;
    const std::string list = c_.ReadProperty(source_, c_.atoms.typeList, false, &type);
    for (size_t i = 0; i + sizeof(long) <= list.size(); i += sizeof(long))
      types.push_back(Atom(*reinterpret_cast<const long*>(list.data() + i)));
  } else {
    // Up to three types come in the message itself; 0 marks an unused place.
    for (int i = 2; i < 5; ++i)
      if (e.data.l[i]) types.push_back(Atom(e.data.l[i]));
  }
  offersUris_ = std::find(types.begin(), types.end(), c_.atoms.uriList) != types.end();
  haveFiles_ = fetching_ = dropWaiting_ = false;
  files_.clear();
  pending_.reset();
}

void XdndTarget::Over(const XClientMessageEvent& e) {
  if (!source_ || ::Window(e.data.l[0]) != source_) return;
  // x is in the upper 16 bits: 0x00640032 is the root point 100,50.
  const unsigned long packed = (unsigned long)(e.data.l[2]);
  Position at{};
  c_.DesktopFromRoot(int((packed >> 16) & 0xFFFF), int(packed & 0xFFFF), at.x, at.y);
  const Atom action = Atom(e.data.l[4]);
  const XAtoms& a = c_.atoms;
  at.operation = action == a.actionLink                             ? DO_LINK
                 : action == a.actionCopy || action == a.actionMove ? DO_COPY
                                                                    : DO_DEFAULT;
  if (e.data.l[3]) c_.time = Time(e.data.l[3]);
  // Only the newest position is kept while the files are fetched; FilesArrived forwards it.
  pending_ = at;
  if (!offersUris_) {
    SendStatus(false);
    pending_.reset();
    return;
  }
  if (haveFiles_) {
    ForwardPosition();
  } else if (!fetching_) {
    fetching_ = true;
    // Asked for once per drag, at the first position. The flush sends the request now, not when
    // the buffer next empties.
    XConvertSelection(c_.display, a.selection, a.uriList, a.targetProperty, c_.window, c_.time);
    XFlush(c_.display);
  }
}

void XdndTarget::FilesArrived(const XSelectionEvent& e) {
  if (!fetching_) return;
  fetching_ = false;
  // Set even when the source refused (no property): the empty list still goes to the site, so the
  // position gets its status.
  haveFiles_ = true;
  if (e.property) files_ = ParseUriList(c_.ReadProperty(c_.window, e.property, true), c_.localHost);
  // The position goes first, so the site sees Over before the Drop that was waiting.
  if (pending_) ForwardPosition();
  if (dropWaiting_) ForwardDrop();
}

void XdndTarget::ForwardPosition() {
  const Position at = *pending_;
  pending_.reset();
  const unsigned long session = session_;
  // Session, files and point are copied, since the screen's thread may change its own before this
  // job runs.
  c_.site.Post([this, session, files = files_, at] {
    const bool accepted = c_.site.Over(session, files, at.x, at.y, at.operation);
    c_.jobs.Post([this, session, accepted] {
      if (session == session_) SendStatus(accepted);
    });
  });
}

void XdndTarget::Dropped(const XClientMessageEvent& e) {
  if (!source_ || ::Window(e.data.l[0]) != source_) return;
  if (e.data.l[2]) c_.time = Time(e.data.l[2]);
  // The drop overtook the file list; FilesArrived completes it.
  if (fetching_) {
    dropWaiting_ = true;
    return;
  }
  ForwardDrop();
}

void XdndTarget::ForwardDrop() {
  const unsigned long session = session_;
  const ::Window source = source_, over = over_;
  // From here SendStatus stays silent, as a dropped source expects only XdndFinished. The windows
  // for that were copied above.
  source_ = 0;
  dropWaiting_ = false;
  // No list was ever fetched, as when the source offers no URIs, so the drop is refused at once.
  if (!haveFiles_) {
    c_.site.Post([this] { c_.site.End(true); });
    SendFinished(source, over, false);
    return;
  }
  c_.site.Post([this, session, source, over] {
    const bool accepted = c_.site.Drop(session);
    c_.jobs.Post([this, source, over, accepted] { SendFinished(source, over, accepted); });
  });
}

void XdndTarget::Left() {
  source_ = 0;
  pending_.reset();
  c_.site.Post([this] { c_.site.End(true); });
}

void XdndTarget::SendStatus(bool accepted) {
  if (!source_) return;
  // Bit 1: positions are wanted everywhere (the rectangle is empty).
  c_.SendClient(source_, c_.atoms.status, long(over_), (accepted ? 1 : 0) | 2, 0, 0,
                accepted ? long(c_.atoms.actionCopy) : 0);
}

// Takes its windows as arguments because source_ is 0 by now, or belongs to a newer drag.
void XdndTarget::SendFinished(::Window source, ::Window over, bool accepted) {
  c_.SendClient(source, c_.atoms.finished, long(over), accepted ? 1 : 0,
                accepted ? long(c_.atoms.actionCopy) : 0, 0, 0);
}

}  // namespace os2screen
