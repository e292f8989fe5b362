// The application object: one per process, holding the main thread's anchor block and
// queue, the command line, the help settings, the main frame and the exit code; the
// start-up and end statements around it, and the runtime's window classes.
#pragma once
#include "os2.h"

#include "gui/string.h"
#include "gui/window_ref.h"

struct GuiApp {
  static constexpr int TextLength = 256;
  HAB anchorBlock = 0;
  HMQ messageQueue = 0;  // the main thread's queue, 32 messages
  ULONG processId = 0;
  LONG argCount = 0;  // argc of main, program name included
  char** argVector = nullptr;
  HWND helpInstance = 0;  // 0 when there is no help
  HWND mainFrame = 0;     // asked by the quit hook; set once the main frame is loaded
  HWND startFocus = 0;    // the focus window when the runtime started
  char title[TextLength] = "";
  char helpFileName[TextLength] = "";  // application name + ".hlp", no directory
  char lastHelpLibrary[TextLength] = "";
  char currentHelpLibrary[TextLength] = "";
  HMODULE helpTableModule = 0;  // 0 = the program
  SHORT exitCode = 0;
};

// The size of every runtime queue.
inline constexpr LONG GUI_QUEUE_SIZE = 32;

// Fills the object before the window system is started.
void GuiAppInit(const char* applicationName, const char* title) noexcept;
void GuiSetArgs(int argc, char** argv) noexcept;
GuiApp& GuiGetApp() noexcept;
// Starts the window system for the calling (main) thread: anchor block, queue of 32
// messages, the fixed references, event depth 0, the start focus and the quit hook.
void GuiAppStart(GuiApp& app) noexcept;
// Registers the fifteen runtime classes with the application's anchor block.
void GuiRegisterClasses() noexcept;

SHORT GuiArgCount() noexcept;
// Argument number index (0 is the program name); Nothing outside the arguments.
GuiString GuiCommand(SHORT index);

// The reference passed as owner when top-level frames are loaded.
const GuiWindowRef& GuiDesktop() noexcept;

// Keeps the exit code and posts WM_QUIT (0, 0) to the main queue; any thread.
void GuiEnd(SHORT exitCode) noexcept;
// Gives the focus back to the start focus window and ends the window system.
void GuiAppEnd() noexcept;

// The message-filter hook of every runtime queue: help setup on WM_HELP, and a WM_QUIT
// with first parameter 0 becomes the main frame's close query (WM_GUIQUERYQUIT).
BOOL GuiInputHook(HAB anchorBlock, PQMSG message, ULONG filter);

// The base procedure of a runtime class that extends a window-system class (the window
// system's own procedure), or WinDefWindowProc for the runtime's own classes; null for a
// name that is not a runtime class or before GuiRegisterClasses.
PFNWP GuiClassBaseProc(PCSZ className) noexcept;
