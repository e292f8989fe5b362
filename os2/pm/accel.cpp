// Accelerator tables: keys that become commands. A table belongs to the process and is
// used by a frame (WM_SETACCELTABLE keeps it in the frame) or by a message queue.
// WinTranslateAccel turns a key-down WM_CHAR that matches an entry into WM_COMMAND,
// WM_SYSCOMMAND or WM_HELP; F1 without an entry becomes WM_HELP as frames have it.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "kernel.h"
#include "os2.h"

namespace os2pm {
namespace {

struct AccelTable {
  USHORT codepage = 0;
  std::vector<ACCEL> entries;
};

constexpr ULONG kHeaderSize = offsetof(ACCELTABLE, aaccel);

// The process's tables by handle; handles count up and are never given twice.
class AccelRegistry {
 public:
  static AccelRegistry& Instance() {
    static AccelRegistry registry;
    return registry;
  }

  HACCEL Add(AccelTable table) {
    std::lock_guard lock(mutex_);
    const HACCEL haccel = next_++;
    tables_.emplace(haccel, std::move(table));
    return haccel;
  }
  bool Remove(HACCEL haccel) {
    std::lock_guard lock(mutex_);
    return tables_.erase(haccel) > 0;
  }
  // A copy, so that no lock is held while the caller uses it.
  bool Get(HACCEL haccel, AccelTable& out) {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(haccel);
    if (it == tables_.end()) return false;
    out = it->second;
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<HACCEL, AccelTable> tables_;
  HACCEL next_ = 0x70000001;
};

HACCEL AddTable(const ACCELTABLE& table) {
  AccelTable t;
  t.codepage = table.codepage;
  t.entries.assign(table.aaccel, table.aaccel + table.cAccel);
  return AccelRegistry::Instance().Add(std::move(t));
}

// The character of a WM_CHAR for matching: letters compare without regard to case, and a
// control character that Ctrl made on a character key stands for its letter (Ctrl+Enter
// and Ctrl+Tab are virtual keys and stay themselves).
USHORT FoldChar(USHORT ch, bool ctrlLetter) {
  if (ctrlLetter && ch >= 1 && ch <= 26) ch = USHORT('a' + ch - 1);
  return ch < 0x80 ? USHORT(std::tolower(ch)) : ch;
}

struct KeyEvent {
  USHORT fs;
  UCHAR scan;
  USHORT ch;
  USHORT vk;
};

bool Matches(const ACCEL& a, const KeyEvent& k) {
  if (a.fs & AF_LONEKEY) {
    if (!(k.fs & KC_LONEKEY)) return false;
  } else if (k.fs & KC_KEYUP) {
    return false;
  }
  const auto same = [&](USHORT af, USHORT kc) { return bool(a.fs & af) == bool(k.fs & kc); };
  if (!same(AF_SHIFT, KC_SHIFT) || !same(AF_CONTROL, KC_CTRL) || !same(AF_ALT, KC_ALT))
    return false;
  if (a.fs & AF_VIRTUALKEY) return (k.fs & KC_VIRTUALKEY) && k.vk == a.key;
  if (a.fs & AF_SCANCODE) return k.scan != 0 && k.scan == a.key;
  const bool ctrlLetter = (k.fs & KC_CTRL) && !(k.fs & KC_VIRTUALKEY);
  return k.ch != 0 && FoldChar(k.ch, ctrlLetter) == FoldChar(a.key, false);
}

bool IsPlainF1(const KeyEvent& k) {
  return (k.fs & KC_VIRTUALKEY) && k.vk == VK_F1 &&
         !(k.fs & (KC_KEYUP | KC_SHIFT | KC_CTRL | KC_ALT));
}

void MakeCommand(PQMSG pqmsg, HWND hwnd, ULONG msg, USHORT cmd) {
  if (hwnd) pqmsg->hwnd = hwnd;
  pqmsg->msg = msg;
  pqmsg->mp1 = MPFROMSHORT(cmd);
  pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, TRUE);
}

}  // namespace
}  // namespace os2pm

using namespace os2pm;

HACCEL WinCreateAccelTable(HAB /*hab*/, PACCELTABLE pAccelTable) {
  if (!pAccelTable) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  return AddTable(*pAccelTable);
}

HACCEL WinLoadAccelTable(HAB /*hab*/, HMODULE hmod, ULONG idAccelTable) {
  ULONG cb = 0;
  PVOID data = nullptr;
  if (DosQueryResourceSize(hmod, RT_ACCELTABLE, idAccelTable, &cb) != NO_ERROR ||
      DosGetResource(hmod, RT_ACCELTABLE, idAccelTable, &data) != NO_ERROR) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  const auto* table = static_cast<const ACCELTABLE*>(data);
  HACCEL haccel = NULLHANDLE;
  if (cb >= kHeaderSize && cb >= kHeaderSize + ULONG(table->cAccel) * sizeof(ACCEL)) {
    haccel = AddTable(*table);
  } else {
    SetLastError(PMERR_INVALID_PARAMETER);
  }
  DosFreeResource(data);
  return haccel;
}

ULONG WinCopyAccelTable(HACCEL haccel, PACCELTABLE pAccelTable, ULONG cbCopyMax) {
  AccelTable t;
  if (!AccelRegistry::Instance().Get(haccel, t)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const ULONG cbAll = kHeaderSize + ULONG(t.entries.size() * sizeof(ACCEL));
  if (!pAccelTable) return cbAll;
  if (cbCopyMax < kHeaderSize) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  // Whole entries only, and a count that says how many were copied.
  const size_t fit = std::min<size_t>(t.entries.size(), (cbCopyMax - kHeaderSize) / sizeof(ACCEL));
  pAccelTable->cAccel = USHORT(fit);
  pAccelTable->codepage = t.codepage;
  if (fit) std::memcpy(pAccelTable->aaccel, t.entries.data(), fit * sizeof(ACCEL));
  return kHeaderSize + ULONG(fit * sizeof(ACCEL));
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
  if (!AccelRegistry::Instance().Remove(haccel)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // No queue keeps a handle that is gone.
  std::lock_guard lock(K().mutex);
  for (MessageQueue* queue : K().queues) {
    if (queue->accel == haccel) queue->accel = NULLHANDLE;
  }
  return TRUE;
}

BOOL WinSetAccelTable(HAB /*hab*/, HACCEL haccel, HWND hwndFrame) {
  AccelTable unused;
  if (haccel && !AccelRegistry::Instance().Get(haccel, unused)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hwndFrame) {
    {
      std::lock_guard lock(K().mutex);
      if (!FindWindow(hwndFrame)) {
        SetLastError(PMERR_INVALID_HWND);
        return FALSE;
      }
    }
    return WinSendMsg(hwndFrame, WM_SETACCELTABLE, MPFROMLONG(haccel), MPVOID) ? TRUE : FALSE;
  }
  MessageQueue* queue = CurrentQueue();
  if (!queue) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  queue->accel = haccel;
  return TRUE;
}

HACCEL WinQueryAccelTable(HAB /*hab*/, HWND hwndFrame) {
  if (hwndFrame) {
    {
      std::lock_guard lock(K().mutex);
      if (!FindWindow(hwndFrame)) {
        SetLastError(PMERR_INVALID_HWND);
        return NULLHANDLE;
      }
    }
    return LONGFROMMR(WinSendMsg(hwndFrame, WM_QUERYACCELTABLE, MPVOID, MPVOID));
  }
  MessageQueue* queue = CurrentQueue();
  if (!queue) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return NULLHANDLE;
  }
  std::lock_guard lock(K().mutex);
  return queue->accel;
}

BOOL WinTranslateAccel(HAB /*hab*/, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  if (!pqmsg) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // No table (NULLHANDLE) still gives F1 its help.
  AccelTable table;
  if (haccel && !AccelRegistry::Instance().Get(haccel, table)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pqmsg->msg != WM_CHAR) return FALSE;
  const KeyEvent key{SHORT1FROMMP(pqmsg->mp1), CHAR4FROMMP(pqmsg->mp1), SHORT1FROMMP(pqmsg->mp2),
                     SHORT2FROMMP(pqmsg->mp2)};
  for (const ACCEL& a : table.entries) {
    if (!Matches(a, key)) continue;
    const ULONG msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND
                      : (a.fs & AF_HELP)     ? WM_HELP
                                             : WM_COMMAND;
    MakeCommand(pqmsg, hwnd, msg, a.cmd);
    return TRUE;
  }
  if (IsPlainF1(key)) {
    MakeCommand(pqmsg, hwnd, WM_HELP, 0);
    return TRUE;
  }
  return FALSE;
}
