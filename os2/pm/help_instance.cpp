// Help instances: WinCreateHelpInstance and its companions, and the instance window's
// procedure, which answers the HM_ messages on the thread that made the instance.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "help_manager.h"
#include "os2.h"

namespace os2pm::help {
namespace {

// Runs help instances as object windows whose procedure answers the HM_ messages.
// WinCreateHelpInstance fills an Instance from the caller's HELPINIT, hands it to the window as
// control data and enters the handle in the Registry, the process-wide record of live instances
// and their associated windows. Requests end in Show, which displays a panel or reports an error
// to the application window that Target picks. F1 on a frame arrives through RequestFrameHelp,
// which finds the instance by walking owners and parents and sends it a private message.
constexpr char kInstanceClass[] = "Os2HelpInstance";
// F1 on a frame (mp1) whose focus window is mp2.
constexpr ULONG kFrameHelpMessage = WM_HELPBASE + 0x01;

// Which windows each instance is associated with.
class Registry {
 public:
  static Registry& Get() {
    static Registry registry;
    return registry;
  }
  void AddInstance(HWND instance) {
    std::lock_guard lock(mutex_);
    instances_.insert(instance);
  }
  // Drops the associations together with the instance, so no window keeps pointing at a dead
  // handle. A second removal answers false, which is how WinDestroyHelpInstance rejects a handle
  // that is not an instance.
  bool RemoveInstance(HWND instance) {
    std::lock_guard lock(mutex_);
    if (!instances_.erase(instance)) return false;
    std::erase_if(associations_, [&](const auto& a) { return a.second == instance; });
    return true;
  }
  bool IsInstance(HWND instance) {
    std::lock_guard lock(mutex_);
    return instances_.count(instance) != 0;
  }
  void Associate(HWND app, HWND instance) {
    std::lock_guard lock(mutex_);
    if (instance)
      associations_[app] = instance;
    else
      associations_.erase(app);
  }
  HWND InstanceOf(HWND app) {
    std::lock_guard lock(mutex_);
    auto it = associations_.find(app);
    return it == associations_.end() ? NULLHANDLE : it->second;
  }
  // The first window still alive that the instance is associated with.
  HWND FirstWindowOf(HWND instance) {
    // The candidates are copied out under the lock and tested after it is released, so mutex_ is
    // not held during calls into the window manager. They come in order of handle value, not of
    // association, and dead windows are passed over but stay in the map.
    std::vector<HWND> apps;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [app, inst] : associations_)
        if (inst == instance) apps.push_back(app);
    }
    for (HWND app : apps)
      if (WinIsWindow(NULLHANDLE, app)) return app;
    return NULLHANDLE;
  }

 private:
  std::mutex mutex_;
  std::set<HWND> instances_;
  std::map<HWND, HWND> associations_;
};

// Where the instance's messages to the application go: the window HM_SET_ACTIVE_WINDOW
// named, else the first window the instance is associated with.
HWND Target(const Instance& inst) {
  // If the named window has been destroyed, messages fall back to an associated one.
  if (inst.active && WinIsWindow(NULLHANDLE, inst.active)) return inst.active;
  return Registry::Get().FirstWindowOf(inst.hwnd);
}

ULONG Report(HWND target, ULONG code) {
  // Code 0 means success and sends nothing, so a result can be passed through here
  // unconditionally.
  if (code && target) WinSendMsg(target, HM_ERROR, MPFROMLONG(code), MPVOID);
  return code;
}

Page FindPanel(const Instance& inst, USHORT res) {
  // Libraries are searched in their loaded order, so the first one holding the resource id wins.
  for (const Library& lib : inst.libraries)
    if (const os2help::Panel* p = lib->FindByRes(res)) return Page(lib, p);
  return nullptr;
}

Page FindPanelByName(const Instance& inst, const std::string& name) {
  for (const Library& lib : inst.libraries)
    if (const os2help::Panel* p = lib->FindByName(name)) return Page(lib, p);
  return nullptr;
}

ULONG Show(Instance& inst, Page page, HWND target) {
  // Tested before the page, since with no library open each lookup would come back empty and be
  // reported as a missing panel.
  if (inst.libraries.empty()) return Report(target, HMERR_DATABASE_NOT_OPEN);
  if (!page) return Report(target, HMERR_PANEL_NOT_FOUND);
  ShowPage(inst, std::move(page));
  return 0;
}

// The frame HM_EXT_HELP stands for: the active window, or the associated one, with its
// parents up to a frame that the help table knows.
const TableEntry* ActiveEntry(const Instance& inst) {
  // The climb stops below the desktop, whose id must not be matched against the table.
  for (HWND w = Target(inst); w && w != WinQueryDesktopWindow(NULLHANDLE, 0);
       w = WinQueryWindow(w, QW_PARENT))
    if (const TableEntry* e = FindEntry(inst.table, WinQueryWindowUShort(w, QWS_ID))) return e;
  return nullptr;
}

ULONG ExtendedHelp(Instance& inst) {
  const HWND target = Target(inst);
  const TableEntry* entry = ActiveEntry(inst);
  // A missing entry and an entry without an extended panel are treated alike: the program gets
  // HM_EXT_HELP_UNDEFINED instead of HM_ERROR, and the code goes back to the sender.
  if (!entry || !entry->extPanel) {
    if (target) WinSendMsg(target, HM_EXT_HELP_UNDEFINED, MPVOID, MPVOID);
    return HMERR_HELPITEM_NOT_FOUND;
  }
  return Show(inst, FindPanel(inst, entry->extPanel), target);
}

// HM_DISPLAY_HELP with panel 0: the help-for-help panel the program named, else the
// extended help of the active window, else the library's first panel.
ULONG GeneralHelp(Instance& inst) {
  // A help-for-help panel that cannot be found falls through to the next choice, whereas a missing
  // extended panel below is reported and ends the search.
  if (inst.helpForHelp)
    if (Page page = FindPanel(inst, inst.helpForHelp)) return Show(inst, page, Target(inst));
  const TableEntry* entry = ActiveEntry(inst);
  if (entry && entry->extPanel) return Show(inst, FindPanel(inst, entry->extPanel), Target(inst));
  if (inst.libraries.empty() || inst.libraries[0]->panels.empty())
    return Report(Target(inst), HMERR_DATABASE_NOT_OPEN);
  return Show(inst, Page(inst.libraries[0], &inst.libraries[0]->panels[0]), Target(inst));
}

// F1 on a frame: the subtable's panel of the focus window (or of its parents inside the
// frame); else the program is asked (HM_HELPSUBITEM_NOT_FOUND) and, when it leaves it
// to the help manager, the frame's extended help panel.
void FrameHelp(Instance& inst, HWND frame, HWND focus) {
  const USHORT frameId = WinQueryWindowUShort(frame, QWS_ID);
  const TableEntry* entry = FindEntry(inst.table, frameId);
  if (!entry) {
    // Errors here go to the frame where F1 was pressed, not to the window Target would choose.
    Report(frame, inst.table.empty() ? HMERR_HELPTABLE_UNDEFINE : HMERR_HELPITEM_NOT_FOUND);
    return;
  }
  const USHORT focusId = focus != frame ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  // The search runs outwards from the focus window, so the innermost window listed in the subtable
  // decides. A match ends the request even if its panel does not exist; Show then reports that.
  // With the focus on the frame itself the loop does not run, and the question to the program is
  // skipped too.
  for (HWND w = focus; w && w != frame; w = WinQueryWindow(w, QW_PARENT)) {
    const USHORT id = WinQueryWindowUShort(w, QWS_ID);
    for (const auto& [control, panel] : entry->subitems)
      if (control == id) {
        Show(inst, FindPanel(inst, panel), frame);
        return;
      }
  }
  // A nonzero answer means the program has dealt with the request itself.
  if (focus != frame && WinSendMsg(frame, HM_HELPSUBITEM_NOT_FOUND, MPFROMSHORT(HLPM_WINDOW),
                                   MPFROM2SHORT(frameId, focusId)))
    return;
  if (!entry->extPanel) {
    WinSendMsg(frame, HM_EXT_HELP_UNDEFINED, MPVOID, MPVOID);
    return;
  }
  Show(inst, FindPanel(inst, entry->extPanel), frame);
}

ULONG LoadTable(Instance& inst, PHELPTABLE table, HMODULE hmod) {
  const auto value = reinterpret_cast<ULONG_PTR>(table);
  // A table in the resources is passed as a pointer value with 0xFFFF above its low 16 bits, which
  // hold the id: 0xFFFF0064 means resource 100. Other values are taken as the address of a table
  // in memory.
  if ((value >> 16) == 0xFFFF) return LoadResourceTable(hmod, USHORT(value), inst.table);
  return ReadMemoryTable(table, inst.table);
}

std::string TextOf(MPARAM mp) {
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp));
  return text ? text : "";
}

MRESULT Answer(ULONG code) { return MRFROMLONG(code); }

MRESULT HandleMessage(Instance& inst, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_DISPLAY_HELP:
      // The second parameter decides how the first is read: as the address of a panel name or as a
      // panel number.
      if (SHORT1FROMMP(mp2) == HM_PANELNAME)
        return Answer(Show(inst, FindPanelByName(inst, TextOf(mp1)), Target(inst)));
      if (SHORT1FROMMP(mp1) == 0) return Answer(GeneralHelp(inst));
      return Answer(Show(inst, FindPanel(inst, SHORT1FROMMP(mp1)), Target(inst)));
    case HM_EXT_HELP:
      return Answer(ExtendedHelp(inst));
    case HM_HELP_CONTENTS:
      if (inst.libraries.empty()) return Answer(Report(Target(inst), HMERR_CONTENT_NOT_FOUND));
      ShowPage(inst, ContentsPage(inst.libraries));
      return Answer(0);
    case HM_HELP_INDEX: {
      // One library with index entries is enough for the index page.
      const bool any = std::any_of(inst.libraries.begin(), inst.libraries.end(),
                                   [](const Library& lib) { return !lib->index.empty(); });
      if (!any) return Answer(Report(Target(inst), HMERR_INDEX_NOT_FOUND));
      ShowPage(inst, IndexPage(inst.libraries));
      return Answer(0);
    }
    case HM_KEYS_HELP: {
      const HWND target = Target(inst);
      // The application chooses the keys panel. An answer of 0, or no window to ask, shows nothing
      // and still counts as success.
      const USHORT panel =
          target ? SHORT1FROMMR(WinSendMsg(target, HM_QUERY_KEYS_HELP, MPVOID, MPVOID)) : 0;
      return Answer(panel ? Show(inst, FindPanel(inst, panel), target) : 0);
    }
    case HM_SET_HELP_LIBRARY_NAME:
      return Answer(Report(Target(inst), LoadLibraries(TextOf(mp1), inst.libraries)));
    case HM_LOAD_HELP_TABLE:
      return Answer(LoadTable(inst, reinterpret_cast<PHELPTABLE>(ULONG_PTR(LONGFROMMP(mp1))),
                              HMODULE(LONGFROMMP(mp2))));
    case HM_CREATE_HELP_TABLE:
      return Answer(ReadMemoryTable(static_cast<const HELPTABLE*>(PVOIDFROMMP(mp1)), inst.table));
    case HM_SET_HELP_WINDOW_TITLE:
      inst.title = TextOf(mp1);
      RetitleHelpWindow(inst);
      return Answer(0);
    case HM_SET_SHOW_PANEL_ID:
      // Toggle flips the current setting; otherwise CMIC_SHOW_PANEL_ID turns it on and other
      // values turn it off.
      inst.showPanelId = SHORT1FROMMP(mp1) == CMIC_TOGGLE_PANEL_ID
                             ? !inst.showPanelId
                             : SHORT1FROMMP(mp1) == CMIC_SHOW_PANEL_ID;
      RetitleHelpWindow(inst);
      return Answer(0);
    case HM_SET_ACTIVE_WINDOW:
      inst.active = HWNDFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case HM_DISMISS_WINDOW:
      HideHelpWindow(inst);
      return MRFROMLONG(TRUE);
    case HM_REPLACE_HELP_FOR_HELP:
      // Stored without a lookup; GeneralHelp looks for the panel when it is wanted, so a library
      // loaded later can still supply it.
      inst.helpForHelp = SHORT1FROMMP(mp1);
      return Answer(0);
    case kFrameHelpMessage:
      FrameHelp(inst, HWNDFROMMP(mp1), HWNDFROMMP(mp2));
      return MRFROMLONG(TRUE);
    case kHelpInformMessage:
      if (HWND target = Target(inst)) WinSendMsg(target, HM_INFORM, mp1, MPVOID);
      return Answer(0);
    default:
      return nullptr;
  }
}

MRESULT InstanceWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    // The record comes in as the window's control data.
    auto* record = static_cast<std::shared_ptr<Instance>*>(PVOIDFROMMP(mp1));
    std::lock_guard lock(K().mutex);
    // Copying the shared pointer makes the window a co-owner, so the record lives on after
    // WinCreateHelpInstance returns.
    if (Window* w = FindWindow(hwnd); w && record) w->classState = *record;
    return MRFROMLONG(FALSE);
  }
  // The local shared pointer keeps the record alive for the whole message, even if handling it
  // destroys the window. A window without a record gets default handling.
  std::shared_ptr<Instance> inst = ClassState<Instance>(hwnd);
  if (!inst) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY) {
    DestroyHelpWindow(*inst);
    return nullptr;
  }
  // Two ranges lead to HandleMessage: the public HM_ messages and the WM_HELPBASE block, to which
  // the private F1 message belongs.
  if ((msg >= HM_MSG_BASE && msg <= HM_INFORM) || (msg >= WM_HELPBASE && msg <= WM_HELPTOP))
    return HandleMessage(*inst, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Answers 0 or the first error, with the help table tried before the libraries. It runs before the
// window exists, so errors are returned rather than sent as HM_ERROR.
ULONG SetUp(Instance& inst, const HELPINIT& init) {
  inst.title = init.pszHelpWindowTitle ? init.pszHelpWindowTitle : "";
  inst.showPanelId = init.fShowPanelId == CMIC_SHOW_PANEL_ID;
  if (init.phtHelpTable)
    if (ULONG rc = LoadTable(inst, init.phtHelpTable, init.hmodHelpTableModule)) return rc;
  if (init.pszHelpLibraryName && *init.pszHelpLibraryName)
    return LoadLibraries(init.pszHelpLibraryName, inst.libraries);
  return 0;
}

}  // namespace

bool IsHelpInstance(HWND hwnd) { return Registry::Get().IsInstance(hwnd); }

// F1 reaching a frame: the program's help hooks, then the frame's help instance.
bool RequestFrameHelp(HWND frame, HWND focus) {
  // False tells the caller that no instance took the request; true means it was delivered, not
  // that a panel appeared.
  const HWND instance = WinQueryHelpInstance(frame);
  if (!instance) return false;
  WinSendMsg(instance, kFrameHelpMessage, MPFROMHWND(frame), MPFROMHWND(focus));
  return true;
}

}  // namespace os2pm::help

using namespace os2pm;
using namespace os2pm::help;

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
  if (!phinit) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  phinit->ulReturnCode = 0;
  if (!CurrentQueue()) {
    phinit->ulReturnCode = HMERR_HELP_INST_CALLED_INVALID;
    SetLastError(PMERR_NO_MSG_QUEUE);
    return NULLHANDLE;
  }
  auto inst = std::make_shared<Instance>();
  // Done before the window is created, so a bad table or library leaves no window to destroy.
  if (ULONG rc = SetUp(*inst, *phinit)) {
    phinit->ulReturnCode = rc;
    return NULLHANDLE;
  }
  WinRegisterClass(hab, kInstanceClass, InstanceWndProc, 0, 0);
  const HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                                    HWND_BOTTOM, 0, &inst, nullptr);
  if (!hwnd) {
    phinit->ulReturnCode = HMERR_NO_MEMORY;
    return NULLHANDLE;
  }
  // The handle is known only now, so inst->hwnd is still unset while WM_CREATE runs. Registering
  // comes afterwards, so IsHelpInstance accepts only instances that are complete.
  inst->hwnd = hwnd;
  Registry::Get().AddInstance(hwnd);
  return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  // The handle leaves the registry first, so lookups no longer find the instance while its window
  // is being destroyed.
  if (!Registry::Get().RemoveInstance(hwndHelpInstance)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  WinDestroyWindow(hwndHelpInstance);
  return TRUE;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  // A null instance is allowed and removes the window's association; the application window has to
  // exist in either case.
  if (!WinIsWindow(NULLHANDLE, hwndApp) ||
      (hwndHelpInstance && !IsHelpInstance(hwndHelpInstance))) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  Registry::Get().Associate(hwndApp, hwndHelpInstance);
  return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) {
  if (!WinIsWindow(NULLHANDLE, hwndApp)) {
    SetLastError(PMERR_INVALID_HWND);
    return NULLHANDLE;
  }
  const HWND desktop = WinQueryDesktopWindow(NULLHANDLE, 0);
  // The window, then its owners (the frames that own it), then its parents.
  HWND w = hwndApp;
  // Owner links could form a loop, so the number of steps is bounded.
  for (int steps = 0; w && w != desktop && steps < 4096; ++steps) {
    if (HWND inst = Registry::Get().InstanceOf(w); inst && IsHelpInstance(inst)) return inst;
    const HWND owner = WinQueryWindow(w, QW_OWNER);
    // The owner is preferred to the parent, so a dialog owned by a frame finds the frame's
    // instance although its parent may be the desktop. An owner that is the desktop is ignored in
    // favour of the parent.
    w = owner && owner != desktop ? owner : WinQueryWindow(w, QW_PARENT);
  }
  return NULLHANDLE;
}
