// Hooks: per queue (HMQ_CURRENT or a queue's handle) or for every queue (NULLHANDLE),
// the newest first. HK_INPUT sees every message a queue hands out, HK_MSGFILTER every
// message a modal loop retrieves (through WinCallMsgFilter).
#include <algorithm>

#include "messages.h"

namespace os2pm {
namespace {

// With K().mutex held: the hook list an HMQ names, or nullptr with the error set.
std::vector<Hook>* HookListLocked(HMQ hmq) {
  if (!hmq) return &K().globalHooks;
  if (MessageQueue* q = QueueFromHandleLocked(hmq)) return &q->hooks;
  SetLastError(hmq == HMQ_CURRENT ? PMERR_NO_MSG_QUEUE : PMERR_INVALID_HMQ);
  return nullptr;
}

bool ValidHookKind(LONG kind) { return kind >= HK_SENDMSG && kind <= HK_HELP; }

}  // namespace

bool CallHooks(MessageQueue* queue, LONG kind, HAB hab, PQMSG pqmsg, ULONG arg) {
  std::vector<PFN> hooks;
  {
    std::lock_guard lock(K().mutex);
    auto collect = [&](const std::vector<Hook>& list) {
      for (const Hook& hook : list)
        if (hook.kind == kind) hooks.push_back(hook.fn);
    };
    if (queue && !queue->destroyed) collect(queue->hooks);
    collect(K().globalHooks);
  }
  // Message-filter and input hooks share one signature; the program cast its hook to
  // PFN, so it is cast back (through the generic function pointer type).
  for (PFN fn : hooks) {
    auto hook = reinterpret_cast<PFNMSGFILTERHOOK>(reinterpret_cast<void (*)()>(fn));
    if (hook(hab, pqmsg, arg)) return true;
  }
  return false;
}

}  // namespace os2pm

using namespace os2pm;

BOOL WinSetHook(HAB, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE) {
  if (!pfnHook || !ValidHookKind(iHook)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(K().mutex);
  std::vector<Hook>* list = HookListLocked(hmq);
  if (!list) return FALSE;
  list->insert(list->begin(), Hook{iHook, pfnHook});
  return TRUE;
}

BOOL WinReleaseHook(HAB, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE) {
  std::lock_guard lock(K().mutex);
  std::vector<Hook>* list = HookListLocked(hmq);
  if (!list) return FALSE;
  auto it = std::find_if(list->begin(), list->end(), [&](const Hook& hook) {
    return hook.kind == iHook && hook.fn == pfnHook;
  });
  if (it == list->end()) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  list->erase(it);
  return TRUE;
}

BOOL WinCallMsgFilter(HAB hab, PQMSG pqmsg, ULONG msgf) {
  if (!pqmsg) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  return CallHooks(CurrentQueue(), HK_MSGFILTER, hab, pqmsg, msgf);
}
