// The application object, the start-up and end statements, the command line and the
// message-filter hook of every runtime queue.
#include "gui/app.h"

#include <cstdio>
#include <cstring>

#include "gui/events.h"
#include "gui/help.h"

namespace {

// Keeps the one application object and runs its life. GuiAppInit and GuiSetArgs store names and
// arguments; GuiAppStart creates the anchor block, the message queue and the filter hook;
// GuiAppEnd gives the focus back and destroys the queue before the anchor block. GuiEnd merely
// stores the exit code and posts a quit, and GuiInputHook drops a quit that the main frame
// refuses.
GuiApp theApp;

void CopyText(char (&target)[GuiApp::TextLength], const char* source) noexcept {
  std::snprintf(target, sizeof target, "%s", source != nullptr ? source : "");
}

void FillFixedReference(GuiWindowRef& reference, const char* kind, HWND window) noexcept {
  GuiSetKind(reference, kind);
  reference.window = window;
  reference.client = window;
}

}  // namespace

void GuiAppInit(const char* applicationName, const char* title) noexcept {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  if (DosGetInfoBlocks(&tib, &pib) == 0 && pib != nullptr) theApp.processId = pib->pib_ulpid;
  // The name "editor" gives "editor.hlp"; a null name gives ".hlp", and a text too long for the
  // field is cut.
  std::snprintf(theApp.helpFileName, sizeof theApp.helpFileName, "%s.hlp",
                applicationName != nullptr ? applicationName : "");
  CopyText(theApp.lastHelpLibrary, theApp.helpFileName);
  CopyText(theApp.currentHelpLibrary, theApp.helpFileName);
  theApp.helpTableModule = 0;
  CopyText(theApp.title, title);
  theApp.helpInstance = 0;
  theApp.mainFrame = 0;
  theApp.exitCode = 0;
}

void GuiSetArgs(int argc, char** argv) noexcept {
  theApp.argCount = argc;
  theApp.argVector = argv;
}

GuiApp& GuiGetApp() noexcept { return theApp; }

void GuiAppStart(GuiApp& app) noexcept {
  app.anchorBlock = WinInitialize(0);
  app.messageQueue = WinCreateMsgQueue(app.anchorBlock, GUI_QUEUE_SIZE);
  HWND desktop = WinQueryDesktopWindow(app.anchorBlock, 0);
  FillFixedReference(GuiDesktopWindow, "Desktop", desktop);
  FillFixedReference(GuiObjectWindow, "Object", WinQueryObjectWindow(desktop));
  GuiEventDepth = 0;
  app.startFocus = WinQueryFocus(HWND_DESKTOP);
  // The hook is set on the current queue, so the queue must exist by now. GuiInputHook's signature
  // differs from PFN, hence the cast by way of a plain function pointer.
  WinSetHook(app.anchorBlock, HMQ_CURRENT, HK_MSGFILTER,
             reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(GuiInputHook)), 0);
}

SHORT GuiArgCount() noexcept { return static_cast<SHORT>(theApp.argCount); }

GuiString GuiCommand(SHORT index) {
  // Index 0 is the first entry of argv; an index outside the list gives an empty string.
  if (index < 0 || index >= theApp.argCount || theApp.argVector == nullptr) return GuiString();
  return GuiString(theApp.argVector[index]);
}

const GuiWindowRef& GuiDesktop() noexcept { return GuiDesktopWindow; }

void GuiEnd(SHORT exitCode) noexcept {
  theApp.exitCode = exitCode;
  // MPVOID as the first parameter is what GuiInputHook tests for before it asks the main frame.
  WinPostQueueMsg(theApp.messageQueue, WM_QUIT, MPVOID, MPVOID);
}

void GuiAppEnd() noexcept {
  // The window that had the focus at the start may be gone by now, so it is checked first.
  if (theApp.startFocus != 0 && WinIsWindow(theApp.anchorBlock, theApp.startFocus))
    WinSetFocus(HWND_DESKTOP, theApp.startFocus);
  WinDestroyMsgQueue(theApp.messageQueue);
  WinTerminate(theApp.anchorBlock);
  theApp.messageQueue = 0;
  theApp.anchorBlock = 0;
}

BOOL GuiInputHook(HAB, PQMSG message, ULONG) {
  if (message == nullptr) return FALSE;
  if (message->msg == WM_HELP) {
    GuiHelpSetup();
    // A frame run with the desktop as its owner lies outside the main frame's chain: it
    // gets the application's help instance too, so its F1 shows its panels.
    if (theApp.helpInstance != 0 && message->hwnd != 0 && WinQueryHelpInstance(message->hwnd) == 0)
      WinAssociateHelpInstance(theApp.helpInstance, message->hwnd);
    return FALSE;
  }
  // Without a main frame there is nobody to ask: the quit passes.
  if (message->msg == WM_QUIT && message->mp1 == MPVOID && theApp.mainFrame != 0) {
    // A non-zero answer, which GuiDefFrameProc gives by default, lets the quit pass. Zero cancels
    // the shutdown, and TRUE from the hook drops the message.
    if (LONGFROMMR(WinSendMsg(theApp.mainFrame, WM_GUIQUERYQUIT, MPVOID, MPVOID)) != 0)
      return FALSE;
    WinCancelShutdown(theApp.messageQueue, FALSE);
    return TRUE;
  }
  return FALSE;
}
