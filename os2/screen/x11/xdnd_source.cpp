// PM drags that leave the screen for host windows (XDND as a source): the XdndAware
// window under the pointer gets XdndEnter, XdndPosition and XdndDrop, with text/uri-list
// and, for items the source renders (DM_RENDER), the direct-save protocol: the target
// names its folder and the source makes the files there; else they are made in a
// temporary directory first and offered as file URIs. Every drop is a copy.
#include <X11/Xatom.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "os2.h"
#include "os2/host.h"
#include "screen/x11/xdnd_host.h"
#include "screen/x11/xdnd_text.h"

namespace os2screen {
namespace {

// With kAskWait this bounds a silent target's cost to the drag loop: up to 2000 ms until the
// screen's thread has sent the position, then 1500 ms for the status, after which Over reports no
// drop.
constexpr auto kStatusWait = std::chrono::milliseconds(1500);
constexpr auto kDropStatusWait = std::chrono::seconds(5);
constexpr auto kAskWait = std::chrono::milliseconds(2000);

// The result ends in a backslash so callers can append a file name directly; it is empty when the
// host directory has no OS/2 path.
std::string Os2Folder(const std::string& hostDir) {
  std::string os2;
  if (!Os2PathFromHost(hostDir, os2)) return {};
  if (os2.empty() || os2.back() != '\\') os2 += '\\';
  return os2;
}

}  // namespace

// Before a drop the conversation holds no use of info, so only a dropped one is released. The
// directories made by OfferUris are removed here and not at the end of a conversation.
XdndSource::~XdndSource() {
  if (talk_ && talk_->dropped) c_.site.Release(talk_->info);  // the use Drop took
  std::error_code ignored;
  for (const std::string& dir : tempDirs_) std::filesystem::remove_all(dir, ignored);
}

// The list of files comes first. Direct save follows only if there is at least one item, none has
// a host path and each one's rmf names DRM_OS2FILE. So the size is 1 or 2, and callers test it to
// learn whether direct save is offered.
std::vector<Atom> XdndSource::Types() const {
  std::vector<Atom> types{c_.atoms.uriList};
  bool renders = talk_ && !talk_->items.empty();
  if (talk_)
    for (const Item& item : talk_->items)
      if (!item.hostPath.empty() || item.rmf.find(DRM_OS2FILE) == std::string::npos)
        renders = false;
  if (renders) types.push_back(c_.atoms.directSave);
  return types;
}

// Runs on the source's thread. A new info starts a conversation, handed to Move as fresh; later
// moves of the same drag pass null and keep the one the screen's thread has.
MRESULT XdndSource::Over(PDRAGINFO info, LONG x, LONG y) {
  std::shared_ptr<Conversation> fresh;
  {
    std::lock_guard lock(mutex_);
    if (building_ == nullptr || building_->info != info) {
      fresh = std::make_shared<Conversation>();
      fresh->info = info;
      fresh->items = c_.site.ReadItems(info);
      building_ = fresh;
    }
  }
  const auto sent =
      c_.jobs.Ask<unsigned long>([this, x, y, fresh] { return Move(x, y, fresh); }, kAskWait);
  // Move gives 0 when no host window that takes drops is under the pointer, so there is no status
  // to wait for.
  if (!sent || *sent == 0) return MRFROM2SHORT(DOR_NODROP, 0);
  std::unique_lock lock(mutex_);
  // LeaveTarget also raises answered_, with accepted_ cleared, so a target left meanwhile ends
  // this wait early as a refusal.
  statusCv_.wait_for(lock, kStatusWait, [&] { return answered_ >= *sent; });
  const bool accepted = answered_ >= *sent && accepted_;
  return MRFROM2SHORT(accepted ? DOR_DROP : DOR_NODROP, accepted ? DO_COPY : 0);
}

void XdndSource::Leave() {
  {
    std::lock_guard lock(mutex_);
    // Forgetting it makes the next Over read the items again, even for the same info.
    building_.reset();
  }
  c_.jobs.Ask<bool>(
      [this] {
        LeaveTarget();
        // A dropped conversation must outlive the drag loop: the target still asks for its data
        // and ends it with XdndFinished.
        if (talk_ && !talk_->dropped) talk_.reset();
        return true;
      },
      kAskWait);
}

bool XdndSource::Drop(PDRAGINFO info) {
  {
    // The target's answer to the last position may still be on its way: the drop waits
    // for it, as the protocol asks of a source.
    std::unique_lock lock(mutex_);
    building_.reset();
    statusCv_.wait_for(lock, kDropStatusWait, [&] { return answered_ >= sent_; });
    if (!accepted_ || answered_ < sent_) return false;
  }
  // A taken drop keeps this hold after Drop returns, because the target's requests arrive later
  // and render from info's items.
  if (!c_.site.Hold(info)) return false;  // held for the renders to come
  const auto taken = c_.jobs.Ask<bool>(
      [this, info] {
        if (!target_ || !talk_ || talk_->info != info) return false;
        talk_->dropped = true;
        c_.SendClient(target_, c_.atoms.drop, long(c_.window), 0, long(c_.time), 0, 0);
        // Cleared without LeaveTarget, so no XdndLeave follows the drop when the drag loop calls
        // Leave.
        target_ = 0;
        return true;
      },
      kAskWait);
  if (!taken || !*taken) {
    c_.site.Release(info);
    return false;
  }
  return true;
}

// Screen's thread. Returns the number of the position it sent, which Over then waits to see
// answered, or 0 when none was sent.
unsigned long XdndSource::Move(LONG x, LONG y, std::shared_ptr<Conversation> fresh) {
  if (fresh) {
    if (talk_ && talk_->dropped) EndConversation(false);  // its target never finished
    // Done before talk_ changes: with target_ at 0, even the same window is entered again and
    // learns the new drag's types.
    LeaveTarget();
    talk_ = std::move(fresh);
  }
  if (!talk_ || talk_->dropped) return 0;
  int rx = 0, ry = 0;
  c_.RootFromDesktop(x, y, rx, ry);
  int version = 0;
  const ::Window target = FindAware(rx, ry, version);
  // Crossing from one host window to another sends leave to the old one, then enter and the first
  // position to the new one.
  if (target != target_) {
    LeaveTarget();
    if (target) EnterTarget(target, version);
  }
  if (!target_) return 0;
  std::lock_guard lock(mutex_);
  ++sent_;
  // The root point travels in one long, x in the upper half: 300,200 becomes 300 * 65536 + 200 =
  // 19661000. The mask keeps a negative y from spoiling x.
  c_.SendClient(target_, c_.atoms.position, long(c_.window), 0, (long(rx) << 16) | (ry & 0xFFFF),
                long(c_.time), long(c_.atoms.actionCopy));
  return sent_;
}

::Window XdndSource::FindAware(int rx, int ry, int& version) const {
  const ::Window root = DefaultRootWindow(c_.display);
  ::Window w = root;
  // Each round steps to the child under the point, and the outermost window with XdndAware
  // decides; the depth is capped at 32.
  for (int depth = 0; depth < 32; ++depth) {
    int wx = 0, wy = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(c_.display, root, w, rx, ry, &wx, &wy, &child) || !child) break;
    w = child;
    if (c_.IsScreen(w)) break;  // a window of the program is no host target
    Atom type = 0;
    const std::string value = c_.ReadProperty(w, c_.atoms.aware, false, &type);
    // Xlib hands out format 32 data as longs, whatever their size, hence the check against
    // sizeof(long).
    if (type == XA_ATOM && value.size() >= sizeof(long)) {
      // The lower of both sides' versions is spoken, at most 5. A window announcing less than 3
      // ends the search with no target; its children are not tried.
      version = int(std::min(5L, *reinterpret_cast<const long*>(value.data())));
      return version >= 3 ? w : 0;
    }
  }
  return 0;
}

void XdndSource::EnterTarget(::Window target, int version) {
  target_ = target;
  version_ = version;
  // Taken before XdndEnter goes out, since the target may ask for the selection as soon as it is
  // entered.
  XSetSelectionOwner(c_.display, c_.atoms.selection, c_.window, c_.time);
  const std::vector<Atom> types = Types();
  std::vector<long> list(types.begin(), types.end());
  XChangeProperty(c_.display, c_.window, c_.atoms.typeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
  // The property first carries the suggested name, that of the first item; the target overwrites
  // it with the URI that DirectSave reads.
  if (types.size() > 1 && !talk_->items.empty()) {
    const std::string& name = talk_->items.front().name;
    XChangeProperty(c_.display, c_.window, c_.atoms.directSave, c_.atoms.textPlain, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                    int(name.size()));
  }
  // The version sits in the top byte, so 5 gives 5 << 24. Bit 0 would send the target to the type
  // list property, but the two types at most fit in the message.
  c_.SendClient(target_, c_.atoms.enter, long(c_.window),
                (long(version) << 24) | (types.size() > 3 ? 1 : 0), long(types[0]),
                types.size() > 1 ? long(types[1]) : 0, 0);
  std::lock_guard lock(mutex_);
  // The last target's consent must not count for this one.
  accepted_ = false;
}

void XdndSource::LeaveTarget() {
  if (!target_) return;
  c_.SendClient(target_, c_.atoms.leave, long(c_.window), 0, 0, 0, 0);
  target_ = 0;
  std::lock_guard lock(mutex_);
  accepted_ = false;
  answered_ = sent_;  // nothing waits for that target's answer any more
  statusCv_.notify_all();
}

bool XdndSource::Handle(const XEvent& event) {
  const XAtoms& a = c_.atoms;
  if (event.type == SelectionRequest && event.xselectionrequest.selection == a.selection) {
    Request(event.xselectionrequest);
    return true;
  }
  if (event.type != ClientMessage || event.xclient.window != c_.window) return false;
  const XClientMessageEvent& e = event.xclient;
  if (e.message_type == a.status) {
    // A late status from a window already left is dropped.
    if (::Window(e.data.l[0]) == target_) {
      std::lock_guard lock(mutex_);
      accepted_ = (e.data.l[1] & 1) != 0;
      // A status names no position, so it counts for everything sent so far: with sent_ at 7,
      // answered_ goes from 5 to 7.
      answered_ = sent_;
      statusCv_.notify_all();
    }
    return true;
  }
  if (e.message_type == a.finished) {
    // Only version 5 reports success in bit 0; from older targets the message alone counts as
    // success.
    if (talk_ && talk_->dropped) EndConversation(version_ < 5 || (e.data.l[1] & 1) != 0);
    return true;
  }
  return false;
}

void XdndSource::Request(const XSelectionRequestEvent& r) {
  const XAtoms& a = c_.atoms;
  if (r.target == a.targets) {
    std::vector<Atom> types = Types();
    types.push_back(a.targets);
    std::vector<long> list(types.begin(), types.end());
    c_.Reply(r, XA_ATOM, 32, list.data(), int(list.size()));
  } else if (!talk_ || !talk_->dropped) {
    c_.Refuse(r);  // the files are made only for a drop
  } else if (r.target == a.directSave) {
    DirectSave(r);
  } else if (r.target == a.uriList) {
    OfferUris(r);
  } else {
    c_.Refuse(r);
  }
}

// The reply is one letter: S when the files were made, F when rendering failed, E when direct save
// can't be done.
void XdndSource::DirectSave(const XSelectionRequestEvent& r) {
  // The target wrote the URI of the file it wants into the property on the screen's window.
  const std::string uri = c_.ReadProperty(c_.window, c_.atoms.directSave, false);
  const std::string path = HostPathOfUri(uri, c_.localHost);
  const std::string folder =
      path.empty() ? std::string() : Os2Folder(std::filesystem::path(path).parent_path().string());
  const auto answer = [this, r](char code) { c_.Reply(r, XA_STRING, 8, &code, 1); };
  if (folder.empty() || talk_->rendering || Types().size() < 2) {
    answer('E');  // the target falls back to the list of files
    return;
  }
  talk_->rendering = true;
  std::vector<RenderRequest> requests;
  for (const Item& item : talk_->items)
    requests.push_back({item.hwndItem, item.pditem, item.rmf, folder + item.name});
  // The copy keeps the conversation alive until the render reports back, even if talk_ has moved
  // on.
  auto talk = talk_;
  c_.site.Post([this, requests, talk, answer] {
    c_.site.Render(requests, [this, talk, answer](bool ok) {
      // The callback doesn't reply itself: only the screen's thread may speak to the display.
      c_.jobs.Post([talk, answer, ok] {
        talk->rendering = false;
        answer(ok ? 'S' : 'F');
      });
    });
  });
}

void XdndSource::OfferUris(const XSelectionRequestEvent& r) {
  // Once made, the list serves repeated requests without another render. An empty list stands for
  // failure and is refused.
  if (talk_->uris) {
    std::string list;
    for (const std::string& uri : *talk_->uris) list += uri + "\r\n";
    if (talk_->uris->empty()) return c_.Refuse(r);
    c_.Reply(r, c_.atoms.uriList, 8, list.data(), int(list.size()));
    return;
  }
  // Queued before anything is tried, because UrisMade answers from this queue on the early returns
  // below too.
  talk_->waiting.push_back(r);
  if (talk_->rendering) return;
  std::vector<RenderRequest> requests;
  std::string dir;
  for (const Item& item : talk_->items) {
    // An item with a host path exists already; UrisMade offers that file itself.
    if (!item.hostPath.empty()) continue;
    if (dir.empty()) {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/os2drag.XXXXXX";
      // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
      if (!mkdtemp(pattern.data())) return UrisMade(false, {});
      dir = pattern;
      tempDirs_.push_back(dir);
    }
    const std::string folder = Os2Folder(dir);
    if (folder.empty()) return UrisMade(false, dir);
    requests.push_back({item.hwndItem, item.pditem, item.rmf, folder + item.name});
  }
  if (requests.empty()) return UrisMade(true, {});
  talk_->rendering = true;
  auto talk = talk_;
  c_.site.Post([this, requests, talk, dir] {
    c_.site.Render(requests, [this, talk, dir](bool ok) {
      c_.jobs.Post([this, talk, dir, ok] {
        // The conversation ended during the render, and EndConversation has refused its requests
        // already.
        if (talk != talk_) return;
        talk->rendering = false;
        UrisMade(ok, dir);
      });
    });
  });
}

void XdndSource::UrisMade(bool ok, const std::string& dir) {
  std::vector<std::string> uris;
  for (const Item& item : talk_->items)
    if (!item.hostPath.empty()) uris.push_back(FileUri(item.hostPath));
  // What the sources made: every entry of the directory (a source may make more files
  // than it was asked for, as an extraction does).
  std::error_code error;
  if (ok && !dir.empty())
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
      uris.push_back(FileUri(entry.path().string()));
  if (!ok) uris.clear();  // a failed render offers nothing, so the target knows
  // Set before the replay, so that OfferUris answers from the list instead of queueing the request
  // again.
  talk_->uris = uris;
  auto waiting = std::move(talk_->waiting);
  talk_->waiting.clear();
  for (const auto& r : waiting) OfferUris(r);
}

// Needs a conversation in talk_. Moving it out first makes a render still under way find another
// talk_ and drop its result.
void XdndSource::EndConversation(bool ok) {
  auto talk = std::move(talk_);
  // Each requestor gets an answer, or it would go on waiting for its data.
  for (const auto& r : talk->waiting) c_.Refuse(r);
  std::vector<std::pair<HWND, ULONG>> items;
  for (const Item& item : talk->items) items.emplace_back(item.hwndItem, item.itemId);
  c_.site.EndConversation(items, talk->info, ok);
}

}  // namespace os2screen
