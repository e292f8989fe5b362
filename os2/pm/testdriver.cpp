// The in-process test driver: the window list, finding and waiting for windows, and the
// actions of a person (click, type, keys, list selection, screenshot) made through the
// input path.
#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "automation.h"
#include "input.h"
#include "kernel.h"
#include "key_names.h"
#include "listbox.h"
#include "menu_class.h"
#include "os2/pmctls.h"
#include "screen/screen.h"

namespace os2pm {

namespace {

constexpr ULONG kIdleTimeoutMs = 10000;
// A wait looks for its window again as a queue settles (Kernel::settled), and after this
// long without one, for a change that tells nobody. A look takes the window list under
// the kernel's lock and asks only the matching windows their text.
constexpr auto kLookAgain = std::chrono::milliseconds(4);
constexpr auto kSettleLimit = std::chrono::seconds(2);

// The names of the predefined classes by class number ("#3" is "WC_BUTTON").
const std::unordered_map<std::string, std::string>& PredefinedClassNames() {
  static const std::unordered_map<std::string, std::string> names = {
      {"#1", "WC_FRAME"},      {"#2", "WC_COMBOBOX"},     {"#3", "WC_BUTTON"},
      {"#4", "WC_MENU"},       {"#5", "WC_STATIC"},       {"#6", "WC_ENTRYFIELD"},
      {"#7", "WC_LISTBOX"},    {"#8", "WC_SCROLLBAR"},    {"#9", "WC_TITLEBAR"},
      {"#10", "WC_MLE"},       {"#16", "WC_APPSTAT"},     {"#17", "WC_KBDSTAT"},
      {"#18", "WC_PECIC"},     {"#19", "WC_DBE_KKPOPUP"}, {"#32", "WC_SPINBUTTON"},
      {"#37", "WC_CONTAINER"}, {"#38", "WC_SLIDER"},      {"#39", "WC_VALUESET"},
      {"#40", "WC_NOTEBOOK"},
  };
  return names;
}

std::string DisplayClassName(const WindowClass& cls) {
  if (cls.system) {
    auto it = PredefinedClassNames().find(cls.name);
    if (it != PredefinedClassNames().end()) return it->second;
  }
  return cls.name;
}

enum class ListKind { None, List, Combo };

// A list or combination box by what the window answers, so that a program's class that
// extends one ("GUILISTBOX") counts as one too. Sends: call outside the kernel's lock.
ListKind ListKindOf(HWND hwnd, const std::string& className) {
  if (className == "WC_COMBOBOX") return ListKind::Combo;
  if (className == "WC_LISTBOX") return ListKind::List;
  if (className.rfind("WC_", 0) == 0) return ListKind::None;  // another system class
  if (WinSendMsg(hwnd, kCbQueryList, MPVOID, MPVOID) != nullptr) return ListKind::Combo;
  if (WinSendMsg(hwnd, kLmIsListBox, MPVOID, MPVOID) != nullptr) return ListKind::List;
  return ListKind::None;
}

// A button by what the window answers, so that a program's class that extends one
// ("GUIBUTTON") counts as one too. Sends: call outside the kernel's lock.
bool IsButton(HWND hwnd, const std::string& className) {
  if (className == "WC_BUTTON") return true;
  if (className.rfind("WC_", 0) == 0) return false;  // another system class
  return WinSendMsg(hwnd, kBmIsButton, MPVOID, MPVOID) != nullptr;
}

// What the list keeps of a window besides its info: the registered class key.
struct Entry {
  Os2WindowInfo info;
  std::string classKey;
};

void CollectLocked(const Window& w, std::vector<Entry>& out) {
  for (HWND child : w.children) {
    const Window* c = FindWindow(child);
    if (c == nullptr || c->cls == nullptr) continue;
    Entry e;
    Os2WindowInfo& info = e.info;
    info.hwnd = c->hwnd;
    info.parent = c->parent;
    info.owner = c->owner;
    info.className = DisplayClassName(*c->cls);
    info.id = c->id;
    info.visible = ShowingLocked(*c);
    info.enabled = (c->style & WS_DISABLED) == 0;
    info.focus = c->hwnd == K().focus;
    RECTL r = DesktopRectLocked(*c);
    info.x = r.xLeft;
    info.y = r.yBottom;
    info.cx = r.xRight - r.xLeft;
    info.cy = r.yTop - r.yBottom;
    info.checked = -1;
    e.classKey = c->cls->name;
    out.push_back(std::move(e));
    CollectLocked(*c, out);
  }
}

std::string QueryText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, length + 1, text.data());
  text.resize(got < 0 ? 0 : std::min<size_t>(static_cast<size_t>(got), length));
  return text;
}

LONG SendLong(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2 = nullptr) {
  return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2)));
}

// The selected items of a list of count items, asked one after the other; each answer
// must lie beyond the one before, so a list that repeats itself ends.
std::vector<LONG> QuerySelection(HWND hwnd, LONG count) {
  std::vector<LONG> selected;
  LONG previous = LIT_FIRST;
  while (true) {
    const LONG next = SendLong(hwnd, LM_QUERYSELECTION, MPFROMLONG(previous));
    if (next < 0 || next >= count || next <= previous) break;
    selected.push_back(next);
    previous = next;
  }
  return selected;
}

// Every item's text and the selection, one message an item; indexes of 32 bits
// (pmlist.h), so a list of any length is read whole.
void QueryItemsOneByOne(Os2WindowInfo& info) {
  LONG count = SendLong(info.hwnd, LM_QUERYITEMCOUNT, nullptr);
  if (count < 0) count = 0;
  for (LONG i = 0; i < count; ++i) {
    LONG length = SendLong(info.hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(i));
    length = std::clamp<LONG>(length, 0, 0xFFFE);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LONG got =
        SendLong(info.hwnd, LM_QUERYITEMTEXT, MPFROMITEMTEXT(i, length + 1), MPFROMP(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LONG>(got, 0, length)));
    info.items.push_back(std::move(text));
  }
  info.selected = QuerySelection(info.hwnd, count);
}

// The items and the selection in one LM_VISITITEMS, so a long list costs one message; a
// list whose class answers the item messages itself but not that one is read item by item.
void QueryItems(Os2WindowInfo& info) {
  LBVISIT visit{[](PVOID user, LONG index, PCSZ text, ULONG n, BOOL selected) -> BOOL {
                  auto& into = *static_cast<Os2WindowInfo*>(user);
                  into.items.emplace_back(text, n);
                  if (selected) into.selected.push_back(index);
                  return TRUE;
                },
                &info, 0};
  if (SendLong(info.hwnd, LM_VISITITEMS, MPFROMP(&visit)) > 0) return;
  info.items.clear();
  info.selected.clear();
  QueryItemsOneByOne(info);
}

// The items of a menu window as the list shows them; separators are left out.
void QueryMenuItems(Os2WindowInfo& info) {
  info.isMenu = true;
  for (const MenuItemData& item : menu::ItemsOf(info.hwnd)) {
    if (item.style & MIS_SEPARATOR) continue;
    info.menuItems.push_back({item.id, item.text, (item.attribute & MIA_DISABLED) == 0,
                              (item.attribute & MIA_CHECKED) != 0,
                              (item.style & MIS_SUBMENU) != 0});
  }
}

// The window list with the class key of each window and what the kernel keeps of it
// (no window is asked anything).
std::vector<Entry> CollectAll() {
  std::vector<Entry> entries;
  std::lock_guard<std::mutex> lock(K().mutex);
  const Window* desktop = FindWindow(HWND_DESKTOP);
  if (desktop != nullptr) CollectLocked(*desktop, entries);
  return entries;
}

// The text and states of an entry, asked of its window (outside the lock); the list
// items only withItems.
void Complete(Entry& e, bool withItems) {
  Os2WindowInfo& info = e.info;
  info.text = QueryText(info.hwnd);
  info.hasItems = ListKindOf(info.hwnd, info.className) != ListKind::None;
  if (info.hasItems && withItems) QueryItems(info);
  if (info.className == "WC_MENU") QueryMenuItems(info);
  if (IsButton(info.hwnd, info.className)) {
    info.checked = SHORT1FROMMR(WinSendMsg(info.hwnd, BM_QUERYCHECK, nullptr, nullptr));
  }
}

std::vector<Entry> Snapshot(bool withItems) {
  std::vector<Entry> entries = CollectAll();
  for (Entry& e : entries) Complete(e, withItems);
  return entries;
}

bool ClassMatches(const Entry& e, PCSZ className) {
  if (className == nullptr) return true;
  const std::string key = ClassKey(className);
  if (key == e.classKey) return true;
  // A string name: the registered name or the WC_ name of the list.
  return (reinterpret_cast<ULONG_PTR>(className) >> 16) != 0xFFFF && e.info.className == className;
}

// With K().mutex held: the part of the window not clipped away by its ancestors, in
// desktop coordinates.
RECTL VisibleRectLocked(const Window& w) {
  RECTL r = DesktopRectLocked(w);
  for (const Window* a = FindWindow(w.parent); a != nullptr; a = FindWindow(a->parent)) {
    RECTL ar = DesktopRectLocked(*a);
    r.xLeft = std::max(r.xLeft, ar.xLeft);
    r.yBottom = std::max(r.yBottom, ar.yBottom);
    r.xRight = std::min(r.xRight, ar.xRight);
    r.yTop = std::min(r.yTop, ar.yTop);
    if (a->hwnd == K().desktop) break;
  }
  return r;
}

// The text as the window shows it: a "~" marks the mnemonic and is not drawn.
std::string ShownText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Moves the pointer to the point (desktop coordinates) and presses and releases the
// button there; true once every queue has handled it.
bool ClickAt(os2input::Button button, POINTL pt) {
  NoteCommandDelivered();
  os2input::MouseMove(pt.x, pt.y);
  os2input::MouseButton(button, true, pt.x, pt.y);
  os2input::MouseButton(button, false, pt.x, pt.y);
  return os2input::WaitForIdle(kIdleTimeoutMs);
}

// Clicks the button at the point of the window (its own coordinates; null: the middle
// of its visible part), which must lie inside the visible part.
bool ClickWindow(HWND hwnd, ULONG button, const POINTL* at) {
  if (button < 1 || button > 3) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  POINTL pt;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return false;
    const RECTL r = VisibleRectLocked(*w);
    const RECTL whole = DesktopRectLocked(*w);
    if (at == nullptr) {
      pt = {r.xLeft + (r.xRight - r.xLeft) / 2, r.yBottom + (r.yTop - r.yBottom) / 2};
    } else {
      pt = {whole.xLeft + at->x, whole.yBottom + at->y};
    }
    const bool inside = pt.x >= r.xLeft && pt.x < r.xRight && pt.y >= r.yBottom && pt.y < r.yTop;
    if (!ShowingLocked(*w) || !inside) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return false;
    }
  }
  return ClickAt(static_cast<os2input::Button>(button), pt);
}

bool PressKey(const KeyStroke& k) {
  os2input::Key(k.vk, k.ch, 0, k.shifts, true);
  os2input::Key(k.vk, k.ch, 0, k.shifts, false);
  return true;
}

}  // namespace

bool FindShowingMenuItem(ULONG itemId, HWND& menu, Os2MenuItemInfo& item) {
  for (Entry& e : CollectAll()) {
    if (e.info.className != "WC_MENU" || !e.info.visible) continue;
    QueryMenuItems(e.info);
    for (const Os2MenuItemInfo& candidate : e.info.menuItems) {
      if (candidate.id != itemId) continue;
      menu = e.info.hwnd;
      item = candidate;
      return true;
    }
  }
  return false;
}

namespace {

// With K().mutex held: whether the window's thread has nothing left to do: no message
// waiting for it, no window of it to paint, and the thread waiting for its next message
// (or the caller itself).
bool ThreadSettledLocked(HWND hwnd) {
  const Window* w = FindWindow(hwnd);
  MessageQueue* q = w != nullptr ? w->queue : nullptr;
  if (q == nullptr || q->destroyed || q == CurrentQueue()) return true;
  const bool busy = q->waitingInGet == 0 && (q->working > 0 || q->retrieved);
  return q->posted.empty() && q->sent.empty() && !busy && NextWindowToPaintLocked(q) == NULLHANDLE;
}

unsigned long SettlesNow() {
  std::lock_guard<std::mutex> lock(K().mutex);
  return K().settles;
}

// Waits until a queue settles after the count seen, or the time.
void WaitForSettle(unsigned long seen, std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> lock(K().mutex);
  K().settled.wait_until(lock, until, [&] { return K().settles != seen; });
}

}  // namespace

HWND WaitForWindow(ULONG frameId, ULONG id, PCSZ className, PCSZ text, ULONG timeoutMs,
                   const std::atomic<bool>* stop) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const unsigned long seen = SettlesNow();
    HWND found = Os2TestFind(frameId, id, className, text);
    if (found != NULLHANDLE) {
      // A person acts on a window once it is drawn: its thread is given the time to finish
      // what it has queued (its setup, its painting), two seconds at most.
      const auto settled = std::min(deadline, Clock::now() + kSettleLimit);
      std::unique_lock<std::mutex> lock(K().mutex);
      for (auto now = Clock::now(); !ThreadSettledLocked(found) && now < settled;
           now = Clock::now())
        K().settled.wait_until(lock, std::min(settled, now + kLookAgain));
      return found;
    }
    const auto now = Clock::now();
    if (now >= deadline) return NULLHANDLE;
    if (stop != nullptr && stop->load()) return NULLHANDLE;
    WaitForSettle(seen, std::min(deadline, now + kLookAgain));
  }
}

}  // namespace os2pm

using namespace os2pm;

std::vector<Os2WindowInfo> Os2TestWindows() {
  std::vector<Os2WindowInfo> out;
  for (Entry& e : Snapshot(true)) out.push_back(std::move(e.info));
  return out;
}

std::vector<Os2WindowInfo> Os2TestObjectMenus() {
  std::vector<Entry> entries;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    if (const Window* object = FindWindow(HWND_OBJECT)) CollectLocked(*object, entries);
  }
  std::vector<Os2WindowInfo> out;
  for (Entry& e : entries) {
    if (e.info.className != "WC_MENU") continue;
    Complete(e, false);
    out.push_back(std::move(e.info));
  }
  return out;
}

bool Os2TestWindow(HWND hwnd, Os2WindowInfo& info) {
  for (Entry& e : CollectAll()) {
    if (e.info.hwnd != hwnd) continue;
    Complete(e, false);
    info = std::move(e.info);
    if (info.hasItems) QueryItems(info);
    return true;
  }
  return false;
}

HWND Os2TestFind(ULONG frameId, ULONG id, PCSZ className, PCSZ text) {
  // A wait asks this each time a queue settles: the windows are matched under the lock by
  // what the kernel keeps of them, and only a match is asked anything, so that the
  // waiting keeps the program's own threads free.
  std::vector<HWND> candidates;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const auto isFrame = [&](const Window& w) {
      return w.cls != nullptr && w.cls->system && w.cls->name == "#1" && w.id == frameId &&
             ShowingLocked(w);
    };
    const auto insideFrame = [&](const Window& w) {
      for (const Window* a = FindWindow(w.parent); a != nullptr; a = FindWindow(a->parent))
        if (isFrame(*a)) return true;
      return false;
    };
    const auto matches = [&](const Window& w) {
      if (frameId != 0) {
        if (id == 0 ? !isFrame(w) : (w.id != id || !insideFrame(w))) return false;
      } else if (id != 0 && w.id != id) {
        return false;
      }
      if (!ShowingLocked(w)) return false;
      if (className == nullptr) return true;
      Entry e;
      e.classKey = w.cls->name;
      e.info.className = DisplayClassName(*w.cls);
      return ClassMatches(e, className);
    };
    // Below the desktop in the window list's order: each window before its children, the
    // children in z-order, topmost first.
    std::vector<const Window*> pending;
    const auto pushChildren = [&](const Window& w) {
      for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        const Window* c = FindWindow(*it);
        if (c != nullptr && c->cls != nullptr) pending.push_back(c);
      }
    };
    if (const Window* desktop = FindWindow(HWND_DESKTOP)) pushChildren(*desktop);
    while (!pending.empty()) {
      const Window* w = pending.back();
      pending.pop_back();
      pushChildren(*w);
      if (matches(*w)) candidates.push_back(w->hwnd);
    }
  }
  for (HWND hwnd : candidates) {
    // Asked even without a text to match: the answer comes once the window's thread takes
    // its messages, so a window just shown is found only when it can take input.
    const std::string shown = QueryText(hwnd);
    if (text != nullptr && shown != text && ShownText(shown) != text) continue;
    return hwnd;
  }
  return NULLHANDLE;
}

HWND Os2TestWait(ULONG frameId, ULONG id, PCSZ className, PCSZ text, ULONG timeoutMs) {
  return WaitForWindow(frameId, id, className, text, timeoutMs, nullptr);
}

bool Os2TestClick(HWND hwnd) { return Os2TestClick(hwnd, 1); }

bool Os2TestWheel(HWND hwnd, int notches) {
  POINTL pt;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const Window* w = FindWindowOrErrorLocked(hwnd);
    if (w == nullptr) return false;
    if (!ShowingLocked(*w)) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return false;
    }
    const RECTL r = VisibleRectLocked(*w);
    pt = {r.xLeft + (r.xRight - r.xLeft) / 2, r.yBottom + (r.yTop - r.yBottom) / 2};
  }
  NoteCommandDelivered();
  os2input::MouseMove(pt.x, pt.y);
  os2input::MouseWheel(notches, pt.x, pt.y);
  return os2input::WaitForIdle(kIdleTimeoutMs);
}

bool Os2TestClick(HWND hwnd, ULONG button) { return ClickWindow(hwnd, button, nullptr); }

bool Os2TestClickAt(HWND hwnd, ULONG button, LONG x, LONG y) {
  const POINTL at{x, y};
  return ClickWindow(hwnd, button, &at);
}

bool Os2TestMenuSelect(ULONG itemId) {
  HWND menu = NULLHANDLE;
  Os2MenuItemInfo item{};
  if (itemId == 0 || itemId > 0xFFFF || !FindShowingMenuItem(itemId, menu, item) || !item.enabled) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  RECTL r{};
  if (!WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(itemId, FALSE), MPFROMP(&r)) ||
      r.xRight <= r.xLeft || r.yTop <= r.yBottom) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  POINTL middle{r.xLeft + (r.xRight - r.xLeft) / 2, r.yBottom + (r.yTop - r.yBottom) / 2};
  WinMapWindowPoints(menu, HWND_DESKTOP, &middle, 1);
  return ClickAt(os2input::Button::One, middle);
}

bool Os2TestType(PCSZ text) {
  if (text == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  // Every character is checked before the first key goes out, so a bad text types nothing.
  std::vector<KeyStroke> strokes;
  for (const char* p = text; *p != '\0'; ++p) {
    KeyStroke k;
    bool ok = *p == '\n' || *p == '\r' ? ParseKeyName("Enter", k)
              : *p == '\t'             ? ParseKeyName("Tab", k)
                                       : ParseKeyName(std::string_view(p, 1), k);
    if (!ok) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return false;
    }
    strokes.push_back(k);
  }
  NoteCommandDelivered();
  for (const KeyStroke& k : strokes) PressKey(k);
  return os2input::WaitForIdle(kIdleTimeoutMs);
}

bool Os2TestKey(PCSZ keyName) {
  KeyStroke k;
  if (keyName == nullptr || !ParseKeyName(keyName, k)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  NoteCommandDelivered();
  PressKey(k);
  return os2input::WaitForIdle(kIdleTimeoutMs);
}

// Each item is clicked where the list shows it (the list scrolls it into view first), once
// the click before it has been handled, so that scrolling to this item never moves the row
// that click aims at: an extended selection by a click on the first and Ctrl+click on the
// others, a multiple selection by a click on each after the list was cleared, a combination
// box by opening its list and clicking the item. A list that answers no item rectangle gets
// LM_SELECTITEM. The answer holds the list's own selection afterwards.
bool Os2TestSelect(HWND hwnd, const std::vector<LONG>& indexes, std::vector<LONG>* selection) {
  std::string name;
  {
    std::lock_guard<std::mutex> lock(K().mutex);
    const Window* w = FindWindow(hwnd);
    if (w == nullptr || w->cls == nullptr) {
      SetLastError(PMERR_INVALID_HWND);
      return false;
    }
    name = DisplayClassName(*w->cls);
  }
  const ListKind kind = ListKindOf(hwnd, name);
  const bool combo = kind == ListKind::Combo;
  if (kind == ListKind::None || indexes.empty() || (combo && indexes.size() > 1)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return false;
  }
  const LONG count = SendLong(hwnd, LM_QUERYITEMCOUNT, nullptr);
  for (LONG index : indexes) {
    if (index < 0 || index >= count) {
      SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
      return false;
    }
  }
  const auto done = [&] {
    if (!os2input::WaitForIdle(kIdleTimeoutMs)) return false;
    if (selection != nullptr) *selection = QuerySelection(hwnd, count);
    return true;
  };
  NoteCommandDelivered();
  HWND list = hwnd;
  if (combo) {
    list = HWND(ULONG_PTR(WinSendMsg(hwnd, kCbQueryList, MPVOID, MPVOID)));
    if (!WinSendMsg(hwnd, CBM_ISLISTSHOWING, MPVOID, MPVOID)) {
      WinSendMsg(hwnd, CBM_SHOWLIST, MPFROMLONG(TRUE), MPVOID);
    }
  }
  const ULONG style = WinQueryWindowULong(list, QWL_STYLE);
  const bool extended = (style & LS_EXTENDEDSEL) != 0;
  std::vector<LONG> order;
  for (LONG index : indexes)
    if (std::find(order.begin(), order.end(), index) == order.end()) order.push_back(index);
  RECTL probe{};
  if (!WinSendMsg(list, kLmQueryItemRect, MPFROMLONG(order.front()), MPFROMP(&probe))) {
    // A list that keeps its items itself (a subclass) shows no rows to click on.
    if (style & (LS_MULTIPLESEL | LS_EXTENDEDSEL))
      WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
    for (LONG index : order) WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
    return done();
  }
  if ((style & LS_MULTIPLESEL) && !extended) {
    WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
  }
  // Clicks move along the row, so that two clicks on one item never make a double click.
  static std::atomic<unsigned> step{0};
  for (size_t k = 0; k < order.size(); ++k) {
    if (!os2input::WaitForIdle(kIdleTimeoutMs)) return false;
    RECTL r{};
    if (!WinSendMsg(list, kLmQueryItemRect, MPFROMLONG(order[k]), MPFROMP(&r))) return false;
    POINTL pt{r.xLeft + (r.xRight - r.xLeft) * LONG(1 + step++ % 3) / 4,
              r.yBottom + (r.yTop - r.yBottom) / 2};
    WinMapWindowPoints(list, HWND_DESKTOP, &pt, 1);
    if (!os2input::WaitForIdle(kIdleTimeoutMs)) return false;
    const bool ctrl = extended && k > 0;
    if (ctrl) os2input::Key(VK_CTRL, 0, 0, 0, true);
    os2input::MouseMove(pt.x, pt.y);
    os2input::MouseButton(os2input::Button::One, true, pt.x, pt.y);
    os2input::MouseButton(os2input::Button::One, false, pt.x, pt.y);
    if (ctrl) os2input::Key(VK_CTRL, 0, 0, KC_CTRL, false);
  }
  return done();
}

bool Os2TestScreenshot(PCSZ hostPath) {
  if (hostPath == nullptr || *hostPath == '\0') return false;
  os2screen::EnsureStarted();
  return os2screen::Screenshot(hostPath);
}

bool Os2TestIdle(ULONG timeoutMs) { return os2input::WaitForIdle(timeoutMs); }

ULONG Os2TestBellCount() { return os2screen::BellCount(); }
