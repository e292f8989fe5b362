// The switch list: the program's entries, each with its window and title. The title of the
// first visible entry is the program's title on the screen.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "frame.h"

namespace os2pm::frame {

namespace {

struct Entry {
  HSWITCH handle;
  SWCNTRL data;
};

struct SwitchList {
  std::mutex mutex;
  std::vector<Entry> entries;  // in the order they were added
  HSWITCH next = 1;            // handles count up and are never reused
};

SwitchList& List() {
  static SwitchList list;
  return list;
}

// The entry as kept: its title NUL-terminated within MAXNAMEL characters, and the process
// of its window filled in when the caller left it 0.
SWCNTRL Normalized(const SWCNTRL& in) {
  SWCNTRL out = in;
  const size_t length = strnlen(in.szSwtitle, MAXNAMEL);
  std::fill(std::begin(out.szSwtitle) + static_cast<std::ptrdiff_t>(length),
            std::end(out.szSwtitle), '\0');
  if (out.idProcess == 0 && out.hwnd) {
    TID tid = 0;
    WinQueryWindowProcess(out.hwnd, &out.idProcess, &tid);
  }
  return out;
}

std::string TitleLocked(const SwitchList& list) {
  for (const Entry& e : list.entries)
    if (e.data.uchVisibility == SWL_VISIBLE) return e.data.szSwtitle;
  return {};
}

// Tells the screen the program's title; called with the list's lock held so that titles
// reach it in the order the list changed.
void ShowTitleLocked(const SwitchList& list) { os2screen::SetTitle(TitleLocked(list)); }

Entry* FindLocked(SwitchList& list, HSWITCH hsw) {
  auto it = std::find_if(list.entries.begin(), list.entries.end(),
                         [&](const Entry& e) { return e.handle == hsw; });
  return it == list.entries.end() ? nullptr : &*it;
}

}  // namespace

void RemoveSwitchEntriesOf(HWND hwnd) {
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  const auto removed =
      std::erase_if(list.entries, [&](const Entry& e) { return e.data.hwnd == hwnd; });
  if (removed) ShowTitleLocked(list);
}

std::vector<SWCNTRL> SwitchEntriesToShow() {
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  std::vector<SWCNTRL> out;
  for (const Entry& e : list.entries)
    if (e.data.uchVisibility == SWL_VISIBLE && e.data.fbJump == SWL_JUMPABLE && e.data.hwnd)
      out.push_back(e.data);
  return out;
}

}  // namespace os2pm::frame

using namespace os2pm;
using namespace os2pm::frame;

HSWITCH WinAddSwitchEntry(const SWCNTRL* pswctl) {
  if (!pswctl) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  const SWCNTRL data = Normalized(*pswctl);
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  const HSWITCH handle = list.next++;
  list.entries.push_back({handle, data});
  ShowTitleLocked(list);
  return handle;
}

ULONG WinRemoveSwitchEntry(HSWITCH hsw) {
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  if (!std::erase_if(list.entries, [&](const Entry& e) { return e.handle == hsw; })) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  ShowTitleLocked(list);
  return 0;
}

ULONG WinChangeSwitchEntry(HSWITCH hsw, const SWCNTRL* pswctl) {
  if (!pswctl) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  const SWCNTRL data = Normalized(*pswctl);
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  Entry* entry = FindLocked(list, hsw);
  if (!entry) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  entry->data = data;
  ShowTitleLocked(list);
  return 0;
}

// The entry of the window; with no window, the first entry of the process.
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid) {
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (const Entry& e : list.entries)
    if (hwnd ? e.data.hwnd == hwnd : e.data.idProcess == pid) return e.handle;
  SetLastError(PMERR_INVALID_PARAMETER);
  return NULLHANDLE;
}

ULONG WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  if (!pswctl) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  SwitchList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  const Entry* entry = FindLocked(list, hsw);
  if (!entry) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  *pswctl = entry->data;
  return 0;
}
