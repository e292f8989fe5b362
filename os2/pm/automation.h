// The automation of the window system: the socket named by PM_AUTOMATION and the
// commands it serves (the same as the client pmctl's), over the test driver.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "os2/pmtest.h"

namespace os2pm {

// One window as the JSON object of "pmctl windows" (without a line end).
std::string WindowInfoJson(const Os2WindowInfo& w);

// Os2TestWait that also gives up when stop becomes true.
HWND WaitForWindow(ULONG frameId, ULONG id, PCSZ className, PCSZ text, ULONG timeoutMs,
                   const std::atomic<bool>* stop);

// The item with that id of a showing menu window, and that menu; false when no showing
// menu holds one.
bool FindShowingMenuItem(ULONG itemId, HWND& menu, Os2MenuItemInfo& item);

// What a command answers: the client's exit code and the text it prints.
struct AutomationAnswer {
  int exitCode = 0;
  std::string text;
};
// Exit codes of the commands: done, not done (time-out, no such window, refused), and
// a request that is not understood.
constexpr int kAutomationDone = 0;
constexpr int kAutomationFailed = 1;
constexpr int kAutomationUsage = 2;

// The command being served delivers its input now (or has nothing to deliver): should the
// program end before the command's answer, the answer is done, not a failure.
void NoteCommandDelivered();

// Runs one command given as its arguments ("windows", "click", "12", "--frame", "100"...).
// A wait gives up early when stop becomes true.
AutomationAnswer RunAutomationCommand(const std::vector<std::string>& args,
                                      const std::atomic<bool>* stop = nullptr);

}  // namespace os2pm
