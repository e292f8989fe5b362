// Session windows: a text-mode child session has a top-level window titled like it, as
// long as it runs; the window's paste command types the clipboard's text into the
// session, as a program answers an archiver's question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "os2.h"
#include "clipboard_text.h"
#include "os2/host.h"
#include "testsupport/wait.h"
#include "testsupport/temp_home.h"

namespace {

constexpr ULONG kPasteCommand = 0x9F;

// The first top-level window whose title is the text, as a program walks them.
HWND TopLevelTitled(const std::string& title) {
  HWND found = NULLHANDLE;
  const HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND hwnd; found == NULLHANDLE && (hwnd = WinGetNextWindow(henum)) != NULLHANDLE;) {
    char text[100] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    if (title == text) found = hwnd;
  }
  WinEndEnumWindows(henum);
  return found;
}

bool Eventually(const std::function<bool()>& condition) {
  return testsupport::WaitUntil(condition, std::chrono::seconds(10));
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using cliptest::PutText;

TEST(SessionWindows, LiveWithTheSessionAndPasteTheClipboard) {
  ::setenv("PM_SCREEN", "headless", 1);
  const testsupport::TempDir home("session_windows");
  const std::string dir = home.path();
  testsupport::SetHome(dir, "Z:=/");
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);

  const std::string out = std::string(dir) + "/answer.txt";
  std::string program = "Z:\\bin\\sh";
  std::string inputs = "-c \"read line; echo \\\"[$line]\\\" > " + out + "\"";
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_CHILD;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmTitle = const_cast<char*>("Quillarn child 001");
  sd.PgmName = program.data();
  sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
  sd.PgmControl = SSF_CONTROL_INVISIBLE;
  ULONG id = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &id, &pid), NO_ERROR);

  // The window stands when the start returns; an invisible session's window is hidden.
  const HWND window = TopLevelTitled("Quillarn child 001");
  ASSERT_NE(window, NULLHANDLE);
  EXPECT_FALSE(WinIsWindowVisible(window));

  ASSERT_TRUE(PutText(hab, "yes please\r"));  // an answer ends with CR, as typed
  EXPECT_TRUE(WinPostMsg(window, WM_SYSCOMMAND, MPFROMSHORT(kPasteCommand),
                         MPFROM2SHORT(CMDSRC_MENU, FALSE)));
  EXPECT_TRUE(Eventually([&] { return FileText(out) == "[yes please]\n"; })) << FileText(out);

  // The session ended: its window goes.
  EXPECT_TRUE(Eventually([&] { return !WinIsWindow(hab, window); }));
  EXPECT_EQ(TopLevelTitled("Quillarn child 001"), NULLHANDLE);

  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// The real UnZip asks for a password on its terminal; the paste into its window answers
// it and the member comes out.
TEST(SessionWindows, PasteAnswersUnZipsPasswordQuestion) {
  ::setenv("PM_SCREEN", "headless", 1);
  const testsupport::TempDir home("session_unzip");
  const std::string root = home.path();
  std::ofstream(root + "/secret.txt") << "inside\n";
  ASSERT_EQ(
      std::system(
          ("cd " + root + " && zip -q -P sesame locked.zip secret.txt && rm secret.txt").c_str()),
      0);
  testsupport::SetHome(root, "Z:=/");
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);

  std::string program = "Z:\\usr\\bin\\unzip";
  std::string inputs = "-o C:\\locked.zip -d C:\\out";
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_CHILD;
  sd.FgBg = SSF_FGBG_BACK;
  sd.PgmTitle = const_cast<char*>("UnZip child");
  sd.PgmName = program.data();
  sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
  sd.PgmControl = SSF_CONTROL_INVISIBLE;
  ULONG id = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &id, &pid), NO_ERROR);  // C: is the temporary HOME
  const HWND window = TopLevelTitled("UnZip child");
  ASSERT_NE(window, NULLHANDLE);
  std::string output;
  ASSERT_TRUE(Eventually([&] {
    Os2SessionOutput(id, output);
    return output.find("password:") != std::string::npos;
  })) << output;

  ASSERT_TRUE(PutText(hab, "sesame\r"));
  WinPostMsg(window, WM_SYSCOMMAND, MPFROMSHORT(kPasteCommand), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_TRUE(Eventually([&] { return FileText(root + "/out/secret.txt") == "inside\n"; }));
  EXPECT_TRUE(Eventually([&] { return !WinIsWindow(hab, window); }));

  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
