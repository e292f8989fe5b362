// Files dropped onto the screen by host programs (XDND as a target): the list of
// text/uri-list becomes a DRM_OS2FILE drag of one item per file, sent to the PM window
// under the pointer as DM_DRAGOVER, DM_DRAGLEAVE and DM_DROP by the agent. A host move is
// answered and passed on as a copy, so the source never deletes its originals.
#include <sys/stat.h>

#include <algorithm>

#include "os2.h"
#include "os2/host.h"
#include "pm/kernel.h"
#include "screen/xdnd_host.h"
#include "screen/xdnd_text.h"

namespace os2screen {
namespace {

// A host file split for a drag item: its directory and its last component, both as OS/2 names.
struct OsName {
  std::string container;  // with its trailing "\"
  std::string name;
};

// The OS/2 directory and name of a host file, through the drive table.
bool SplitOs2Name(const std::string& hostPath, OsName& out) {
  // For example "C:\docs\a.txt" gives the container "C:\docs\" and the name "a.txt". A bare root
  // such as "C:\" is refused, because nothing follows its last backslash.
  std::string os2;
  if (!Os2PathFromHost(hostPath, os2)) return false;
  const size_t slash = os2.rfind('\\');
  if (slash == std::string::npos || slash + 1 >= os2.size()) return false;
  out.container = os2.substr(0, slash + 1);
  out.name = os2.substr(slash + 1);
  return true;
}

// A drag information block of the files that OS/2 names can carry; nullptr for none.
PDRAGINFO MakeDraginfo(const std::vector<std::string>& files, HWND agent) {
  struct Entry {
    OsName os2;
    bool folder;
  };
  // The usable files are gathered first because the block is allocated for a fixed number of
  // items. A path that cannot be read by stat or has no OS/2 name is skipped, so there may be
  // fewer items than files.
  std::vector<Entry> entries;
  for (const std::string& path : files) {
    Entry e{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !SplitOs2Name(path, e.os2)) continue;
    e.folder = S_ISDIR(st.st_mode);
    entries.push_back(std::move(e));
  }
  if (entries.empty()) return nullptr;
  PDRAGINFO info = DrgAllocDraginfo(ULONG(entries.size()));
  if (!info) return nullptr;
  info->hwndSource = agent;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    DRAGITEM item{};
    item.hwndItem = agent;
    // Item ids count from 1, while DrgSetDragitem below takes an index from 0.
    item.ulItemID = ULONG(i + 1);
    item.hstrType = DrgAddStrHandle(DRT_TEXT);
    item.hstrRMF =
        DrgAddStrHandle(e.folder ? "<DRM_OS2FILE,DRF_UNKNOWN>" : "<DRM_OS2FILE,DRF_TEXT>");
    item.hstrContainerName = DrgAddStrHandle(e.os2.container.c_str());
    item.hstrSourceName = DrgAddStrHandle(e.os2.name.c_str());
    item.hstrTargetName = DrgAddStrHandle(e.os2.name.c_str());
    item.fsControl = e.folder ? DC_CONTAINER : 0;
    item.fsSupportedOps = DO_COPYABLE | DO_LINKABLE;
    DrgSetDragitem(info, &item, sizeof item, ULONG(i));
  }
  return info;
}

}  // namespace

// Returns true only for events of this exchange, so others can be offered elsewhere. A leave
// message counts only when it comes from the current source.
bool XdndTarget::Handle(const XEvent& event) {
  const XAtoms& a = c_.atoms;
  if (event.type == SelectionNotify && event.xselection.selection == a.selection &&
      event.xselection.requestor == c_.window) {
    FilesArrived(event.xselection);
    return true;
  }
  if (event.type != ClientMessage || event.xclient.window != c_.window) return false;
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
  // The new number makes answers still on their way from the agent for an earlier drag
  // recognisable as stale.
  ++session_;
  source_ = ::Window(e.data.l[0]);
  // The top byte holds the protocol version and bit 0 says that the types are in a property:
  // 0x05000001 means version 5 with a type list. Without the bit, up to three types stand in the
  // message itself.
  version_ = int((unsigned long)(e.data.l[1]) >> 24);
  std::vector<Atom> types;
  if (e.data.l[1] & 1) {
    Atom type = 0;
    const std::string list = c_.ReadProperty(source_, c_.atoms.typeList, false, &type);
    // Xlib hands over 32-bit property items as longs, so the bytes are walked in steps of
    // sizeof(long), and a partial item at the end is ignored.
    for (size_t i = 0; i + sizeof(long) <= list.size(); i += sizeof(long))
      types.push_back(Atom(*reinterpret_cast<const long*>(list.data() + i)));
  } else {
    for (int i = 2; i < 5; ++i)
      if (e.data.l[i]) types.push_back(Atom(e.data.l[i]));
  }
  offersUris_ = std::find(types.begin(), types.end(), c_.atoms.uriList) != types.end();
  haveFiles_ = fetching_ = dropWaiting_ = false;
  files_.clear();
  pending_.reset();
}

// Root coordinates come packed in one value: 0x00640032 is x 100, y 50. The file list is requested
// at the first position and kept for the session; until it arrives only the newest position is
// held in pending_.
void XdndTarget::Over(const XClientMessageEvent& e) {
  if (!source_ || ::Window(e.data.l[0]) != source_) return;
  const unsigned long packed = (unsigned long)(e.data.l[2]);
  Position at{};
  c_.DesktopFromRoot(int((packed >> 16) & 0xFFFF), int(packed & 0xFFFF), at.x, at.y);
  const Atom action = Atom(e.data.l[4]);
  const XAtoms& a = c_.atoms;
  at.operation = action == a.actionLink                             ? DO_LINK
                 : action == a.actionCopy || action == a.actionMove ? DO_COPY
                                                                    : DO_DEFAULT;
  if (e.data.l[3]) c_.time = Time(e.data.l[3]);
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
    XConvertSelection(c_.display, a.selection, a.uriList, a.targetProperty, c_.window, c_.time);
    XFlush(c_.display);
  }
}

// A source that refuses the conversion sends no property. The list then stays empty but counts as
// fetched, so positions are answered with a refusal rather than asked for again. The position goes
// out before a waiting drop, since PmDrop needs the verdict of PmOver.
void XdndTarget::FilesArrived(const XSelectionEvent& e) {
  if (!fetching_) return;
  fetching_ = false;
  haveFiles_ = true;
  if (e.property) files_ = ParseUriList(c_.ReadProperty(c_.window, e.property, true), c_.localHost);
  if (pending_) ForwardPosition();
  if (dropWaiting_) ForwardDrop();
}

void XdndTarget::ForwardPosition() {
  const Position at = *pending_;
  pending_.reset();
  const unsigned long session = session_;
  // The job gets its own copies of the list and the position, as it runs on the agent's thread.
  // The verdict returns through c_.jobs, where it is discarded if another drag has entered
  // meanwhile.
  c_.agent.Post([this, session, files = files_, at] {
    const bool accepted = PmOver(session, files, at);
    c_.jobs.Post([this, session, accepted] {
      if (session == session_) SendStatus(accepted);
    });
  });
}

void XdndTarget::Dropped(const XClientMessageEvent& e) {
  if (!source_ || ::Window(e.data.l[0]) != source_) return;
  if (e.data.l[2]) c_.time = Time(e.data.l[2]);
  // A drop that overtakes the file list is only noted here; FilesArrived carries it out.
  if (fetching_) {
    dropWaiting_ = true;
    return;
  }
  ForwardDrop();
}

void XdndTarget::ForwardDrop() {
  const unsigned long session = session_;
  const ::Window source = source_;
  // Clearing source_ keeps SendStatus from answering a position after the drop, so the source is
  // carried along separately for the finished message.
  source_ = 0;
  dropWaiting_ = false;
  // Without a fetched list there is nothing to drop, but the source is still told that the
  // exchange has ended.
  if (!haveFiles_) {
    c_.agent.Post([this] { PmEnd(true); });
    SendFinished(source, false);
    return;
  }
  c_.agent.Post([this, session, source] {
    const bool accepted = PmDrop(session);
    c_.jobs.Post([this, source, accepted] { SendFinished(source, accepted); });
  });
}

void XdndTarget::Left() {
  source_ = 0;
  pending_.reset();
  // The PM side is touched only by agent jobs, so the clean-up is queued behind positions already
  // posted.
  c_.agent.Post([this] { PmEnd(true); });
}

void XdndTarget::SendStatus(bool accepted) {
  if (!source_) return;
  // Bit 1: positions are wanted everywhere (the rectangle is empty).
  c_.SendClient(source_, c_.atoms.status, long(c_.window), (accepted ? 1 : 0) | 2, 0, 0,
                accepted ? long(c_.atoms.actionCopy) : 0);
}

void XdndTarget::SendFinished(::Window source, bool accepted) {
  c_.SendClient(source, c_.atoms.finished, long(c_.window), accepted ? 1 : 0,
                accepted ? long(c_.atoms.actionCopy) : 0, 0, 0);
}

bool XdndTarget::PmOver(unsigned long session, const std::vector<std::string>& files, Position at) {
  // The first position of a session ends the previous drag and builds the block; later positions
  // reuse it. The session is stored even when no block results, so the files are not examined
  // again at each move.
  if (pm_.session != session) {
    PmEnd(true);
    pm_.session = session;
    pm_.info = MakeDraginfo(files, c_.agent.window());
  }
  if (!pm_.info) return false;
  pm_.info->usOperation = at.operation;
  pm_.info->xDrop = SHORT(at.x);
  pm_.info->yDrop = SHORT(at.y);
  POINTL pt{at.x, at.y};
  HWND target = WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE);
  // The bare desktop is no drop target; over it the reply is DOR_NODROP.
  if (target == os2pm::RealHandle(HWND_DESKTOP)) target = NULLHANDLE;
  // The window left behind hears of it before the new one gets its first DM_DRAGOVER.
  if (target != pm_.target && pm_.target)
    WinSendMsg(pm_.target, DM_DRAGLEAVE, MPFROMP(pm_.info), nullptr);
  pm_.target = target;
  const MRESULT reply = target ? WinSendMsg(target, DM_DRAGOVER, MPFROMP(pm_.info),
                                            MPFROM2SHORT(SHORT(at.x), SHORT(at.y)))
                               : MRFROMSHORT(DOR_NODROP);
  pm_.accepted = SHORT1FROMMR(reply) == DOR_DROP;
  return pm_.accepted;
}

bool XdndTarget::PmDrop(unsigned long session) {
  // A drop goes through only if the last position of this same session was accepted by a window.
  if (pm_.session != session || !pm_.info || !pm_.target || !pm_.accepted) {
    PmEnd(true);
    return false;
  }
  WinSendMsg(pm_.target, DM_DROP, MPFROMP(pm_.info), nullptr);
  pm_.target = NULLHANDLE;  // the target has the drop and its string handles now
  PmEnd(false);
  return true;
}

// Ends the PM side of a drag and is harmless when none is open. With deleteStrings false the
// string handles survive the block, because after DM_DROP they belong to the target. PmDrop clears
// the target beforehand, so that window gets no DM_DRAGLEAVE.
void XdndTarget::PmEnd(bool deleteStrings) {
  if (pm_.target && pm_.info) WinSendMsg(pm_.target, DM_DRAGLEAVE, MPFROMP(pm_.info), nullptr);
  if (pm_.info) {
    if (deleteStrings) DrgDeleteDraginfoStrHandles(pm_.info);
    DrgFreeDraginfo(pm_.info);
  }
  pm_ = PmSide{};
}

}  // namespace os2screen
