// A frame's WM_HELP: the program's help hooks (HK_HELP) see it first, then the frame's
// help instance shows the panel of its help table.
#include "help_manager.h"
#include "os2.h"

namespace os2pm {
namespace {

// The HK_HELP hooks of the calling thread's queue and of every queue, newest first.
std::vector<PFN> HelpHooks() {
  std::vector<PFN> hooks;
  std::lock_guard lock(K().mutex);
  auto collect = [&](const std::vector<Hook>& list) {
    for (const Hook& hook : list)
      if (hook.kind == HK_HELP) hooks.push_back(hook.fn);
  };
  if (MessageQueue* q = CurrentQueue(); q && !q->destroyed) collect(q->hooks);
  collect(K().globalHooks);
  return hooks;
}

}  // namespace

bool FrameHelpRequested(HWND frame) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!focus || (focus != frame && !WinIsChild(focus, frame))) focus = frame;
  const USHORT frameId = WinQueryWindowUShort(frame, QWS_ID);
  const USHORT focusId = WinQueryWindowUShort(focus, QWS_ID);
  RECTL where{};
  WinQueryWindowRect(focus, &where);
  WinMapWindowPoints(focus, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&where), 2);
  const HAB hab = WinQueryAnchorBlock(frame);
  // The program cast its hook to PFN; it is cast back through the generic function type.
  for (PFN fn : HelpHooks()) {
    auto hook = reinterpret_cast<PFNHELPHOOK>(reinterpret_cast<void (*)()>(fn));
    if (hook(hab, HLPM_WINDOW, frameId, focusId, &where)) return true;
  }
  return help::RequestFrameHelp(frame, focus);
}

}  // namespace os2pm
