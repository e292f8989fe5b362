// The help statements: the library loaded only when the frame's choice changed, each
// request's message, and no request at all without a help instance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/help.h"

namespace {

struct Sent {
  ULONG message;
  std::string text;  // HM_SET_HELP_LIBRARY_NAME's library
  ULONG mp1;
  ULONG mp2;
  bool operator==(const Sent&) const = default;
};
std::vector<Sent> sent;

// Stands as the help instance and keeps what it is sent.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= HM_MSG_BASE && msg <= HM_INFORM) {
    const bool named = msg == HM_SET_HELP_LIBRARY_NAME;
    sent.push_back({msg, named ? static_cast<const char*>(PVOIDFROMMP(mp1)) : "",
                    named ? 0 : LONGFROMMP(mp1), LONGFROMMP(mp2)});
    return MRFROMLONG(0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(GuiHelp, LoadsALibraryOnlyWhenTheChoiceChanged) {
  ::setenv("PM_SCREEN", "headless", 1);
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "HelpRecorder", RecordingProc, 0, 0);
  const HWND recorder = WinCreateWindow(HWND_OBJECT, "HelpRecorder", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                        HWND_TOP, 1, nullptr, nullptr);
  GuiAppInit("Quillarn", "Vel Quillarn(TM)");
  GuiApp& app = GuiGetApp();
  EXPECT_STREQ(app.helpFileName, "Quillarn.hlp");

  GuiHelpIndex();  // no help instance yet: nothing happens
  EXPECT_TRUE(sent.empty());

  app.helpInstance = recorder;
  const ULONG table = ULONG(MAKELONG(GUI_HELP_TABLE, 0xFFFF));
  GuiHelpIndex();  // the application's library is loaded already
  GuiSetHelpLibrary("ARCHIVE.HLP", 7);
  GuiHelpContents();
  GuiHelpPanel(2101);  // same library: no second load
  GuiSetHelpLibrary(nullptr, 9);
  GuiHelpGeneral();
  const std::vector<Sent> expected = {
      {HM_HELP_INDEX, "", 0, 0},
      {HM_SET_HELP_LIBRARY_NAME, "ARCHIVE.HLP", 0, 0},
      {HM_LOAD_HELP_TABLE, "", table, 7},
      {HM_HELP_CONTENTS, "", 0, 0},
      {HM_DISPLAY_HELP, "", 2101, HM_RESOURCEID},
      {HM_SET_HELP_LIBRARY_NAME, "Quillarn.hlp", 0, 0},
      {HM_LOAD_HELP_TABLE, "", table, 0},
      {HM_DISPLAY_HELP, "", 0, 0},
  };
  EXPECT_EQ(sent, expected);
  EXPECT_STREQ(app.lastHelpLibrary, "Quillarn.hlp");

  app.helpInstance = 0;
  WinDestroyWindow(recorder);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
