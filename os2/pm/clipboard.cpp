// The clipboard: one thread at a time has it open; its formats hold blocks of the
// clipboard's own (copies of what the program gave) or handles. On the X11 screen the
// host's CLIPBOARD selection follows CF_TEXT both ways through the hooks of drag.h.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <unistd.h>

#include "dos/threads.h"
#include "os2.h"
#include "os2/host.h"
#include "pm/drag.h"
#include "pm/kernel.h"
#include "pm/messages.h"

namespace os2pm {
namespace {

struct Format {
  ULONG_PTR data = 0;
  ULONG info = 0;
  bool ownBlock = false;  // data is a block the clipboard allocated
};

struct Clipboard {
  std::map<ULONG, Format> formats;
  TID owner = 0;  // the thread that has it open, 0 for none
  HAB ownerHab = NULLHANDLE;
  std::set<MessageQueue*> waiting;   // queues of threads waiting in WinOpenClipbrd
  std::condition_variable released;  // for waiters without a queue
  ClipboardHostHooks host;
};

// Guarded by K().mutex.
Clipboard& Board() {
  static auto* board = new Clipboard;
  return *board;
}

void FreeFormatsLocked(Clipboard& board) {
  for (auto& [fmt, f] : board.formats)
    if (f.ownBlock && f.data) DosFreeMem(reinterpret_cast<PVOID>(f.data));
  board.formats.clear();
}

void ReleaseLocked(Clipboard& board) {
  board.owner = 0;
  board.ownerHab = NULLHANDLE;
  board.released.notify_all();
  for (MessageQueue* q : board.waiting) WakeLocked(q);
}

// A thread that ends with the clipboard open gives it back.
void ThreadEnded(TID tid) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  if (board.owner == tid) ReleaseLocked(board);
}

bool IsOwnerLocked(const Clipboard& board, HAB hab) {
  return board.owner != 0 && board.owner == os2::CurrentThreadId() &&
         (hab == NULLHANDLE || hab == board.ownerHab);
}

// A copy of the bytes of a program's giveable shared block: a text up to its NUL, other
// data to the end of the block. False for anything but such a block, committed and
// readable.
bool CopyBlock(ULONG_PTR data, bool text, PVOID* copy) {
  ULONG cb = 0xFFFFF000u;
  ULONG flags = 0;
  if (DosGiveSharedMem(reinterpret_cast<PVOID>(data), PID(::getpid()), PAG_READ) != NO_ERROR ||
      DosQueryMem(reinterpret_cast<PVOID>(data), &cb, &flags) != NO_ERROR || (flags & PAG_FREE) ||
      !(flags & PAG_COMMIT) || !(flags & PAG_READ) || cb == 0)
    return false;
  const char* source = reinterpret_cast<const char*>(data);
  size_t size = cb;
  if (text) {
    const void* nul = std::memchr(source, '\0', cb);
    size = nul ? size_t(static_cast<const char*>(nul) - source) : cb;
  }
  if (DosAllocSharedMem(copy, nullptr, ULONG(size + 1),
                        PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) != NO_ERROR)
    return false;
  std::memcpy(*copy, source, size);
  static_cast<char*>(*copy)[size] = '\0';
  return true;
}

// With K().mutex held: sets CF_TEXT to a copy of text.
bool SetTextLocked(Clipboard& board, const std::string& text) {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                        PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) != NO_ERROR)
    return false;
  std::memcpy(block, text.c_str(), text.size() + 1);
  board.formats[CF_TEXT] = Format{reinterpret_cast<ULONG_PTR>(block), CFI_POINTER, true};
  return true;
}

}  // namespace

void SetClipboardHostHooks(const ClipboardHostHooks& hooks) {
  std::lock_guard lock(K().mutex);
  Board().host = hooks;
}

}  // namespace os2pm

using namespace os2pm;

BOOL WinOpenClipbrd(HAB hab) {
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] { os2::AddThreadEndHook(ThreadEnded); });
  const TID self = os2::CurrentThreadId();
  std::function<void()> refresh;
  {
    std::lock_guard lock(K().mutex);
    refresh = Board().host.refresh;
  }
  if (refresh) refresh();  // the host's text, when the host owns its clipboard

  std::unique_lock lock(K().mutex);
  Clipboard& board = Board();
  if (board.owner == self) return TRUE;
  MessageQueue* queue = CurrentQueue();
  if (queue) board.waiting.insert(queue);
  while (board.owner != 0) {
    if (queue && !queue->sent.empty()) {
      AnswerOneSentLocked(queue, lock);
    } else if (queue) {
      queue->cv.wait(lock);
    } else {
      board.released.wait(lock);
    }
  }
  if (queue) board.waiting.erase(queue);
  board.owner = self;
  board.ownerHab = hab;
  return TRUE;
}

BOOL WinCloseClipbrd(HAB hab) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  if (!IsOwnerLocked(board, hab)) {
    SetLastError(PMERR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  ReleaseLocked(board);
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  if (!IsOwnerLocked(board, hab)) {
    SetLastError(PMERR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  FreeFormatsLocked(board);
  return TRUE;
}

BOOL WinSetClipbrdData(HAB hab, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo) {
  std::function<void(const std::string&)> textChanged;
  std::string text;
  {
    std::lock_guard lock(K().mutex);
    Clipboard& board = Board();
    if (!IsOwnerLocked(board, hab)) {
      SetLastError(PMERR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    const bool pointer = rgfFmtInfo & CFI_POINTER;
    if (fmt == 0 || (pointer && (rgfFmtInfo & CFI_HANDLE))) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return FALSE;
    }
    Format f{ulData, rgfFmtInfo, false};
    if (pointer && ulData) {
      PVOID copy = nullptr;
      if (!CopyBlock(ulData, fmt == CF_TEXT || fmt == CF_DSPTEXT, &copy)) {
        SetLastError(PMERR_INVALID_PARAMETER);
        return FALSE;
      }
      f.data = reinterpret_cast<ULONG_PTR>(copy);
      f.ownBlock = true;
    }
    auto old = board.formats.find(fmt);
    if (old != board.formats.end() && old->second.ownBlock && old->second.data)
      DosFreeMem(reinterpret_cast<PVOID>(old->second.data));
    board.formats[fmt] = f;
    if (fmt == CF_TEXT && f.ownBlock) {
      text = reinterpret_cast<const char*>(f.data);
      textChanged = board.host.textSet;
    }
  }
  if (textChanged) textChanged(text);
  return TRUE;
}

ULONG_PTR WinQueryClipbrdData(HAB hab, ULONG fmt) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  if (!IsOwnerLocked(board, hab)) {
    SetLastError(PMERR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  auto it = board.formats.find(fmt);
  return it == board.formats.end() ? 0 : it->second.data;
}

BOOL WinQueryClipbrdFmtInfo(HAB, ULONG fmt, PULONG prgfFmtInfo) {
  if (!prgfFmtInfo) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  auto it = board.formats.find(fmt);
  if (it == board.formats.end()) return FALSE;
  *prgfFmtInfo = it->second.info;
  return TRUE;
}

ULONG WinEnumClipbrdFmts(HAB, ULONG fmt) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  auto it = board.formats.upper_bound(fmt);
  return it == board.formats.end() ? 0 : it->first;
}

bool Os2QueryClipboardText(std::string& text) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  auto it = board.formats.find(CF_TEXT);
  if (it == board.formats.end() || !it->second.ownBlock || !it->second.data) return false;
  text = reinterpret_cast<const char*>(it->second.data);
  return true;
}

bool Os2SetClipboardTextFromHost(const std::string& text) {
  std::lock_guard lock(K().mutex);
  Clipboard& board = Board();
  if (board.owner != 0 && board.owner != os2::CurrentThreadId()) return false;
  FreeFormatsLocked(board);
  return SetTextLocked(board, text);
}

APIRET Os2PasteClipboard(ULONG idSession) {
  std::string text;
  if (!Os2QueryClipboardText(text)) return ERROR_NO_DATA;
  return Os2SessionPaste(idSession, text.c_str());
}
