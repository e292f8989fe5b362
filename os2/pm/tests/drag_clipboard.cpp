// The clipboard: text set by one thread and read by another, one opener at a time, the
// blocks it keeps, and its text pasted into a child session's terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "os2.h"
#include "clipboard_text.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"
#include "testsupport/thread_state.h"

namespace {

using cliptest::GetText;
using cliptest::PutText;
using cliptest::SharedText;

// Each thread works through its own HAB. The reader fills seen and the main thread compares it
// after the join, so the string needs no lock.
TEST(Clipboard, TextRoundTripBetweenThreads) {
  const HAB hab = WinInitialize(0);
  ASSERT_TRUE(PutText(hab, "Y\r"));
  std::string seen;
  std::thread reader([&] {
    HAB other = WinInitialize(0);
    seen = GetText(other);
    ULONG info = 0;
    EXPECT_TRUE(WinQueryClipbrdFmtInfo(other, CF_TEXT, &info));
    EXPECT_EQ(info, ULONG(CFI_POINTER));
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(other, CF_BITMAP, &info));
    WinTerminate(other);
  });
  reader.join();
  EXPECT_EQ(seen, "Y\r");

  // The text the clipboard gives can be changed in place and set again.
  ASSERT_TRUE(WinOpenClipbrd(hab));
  auto* text = reinterpret_cast<char*>(WinQueryClipbrdData(hab, CF_TEXT));
  ASSERT_NE(text, nullptr);
  // No WinSetClipbrdData follows this write, so "Y\r" reading back as "N\r" shows that the pointer
  // leads to the stored text and not to a private copy.
  text[0] = 'N';
  // Enumeration starts from 0 and goes on from the format last returned. The 0 that follows
  // CF_TEXT ends it, so text is the one format held.
  EXPECT_EQ(WinEnumClipbrdFmts(hab, 0), ULONG(CF_TEXT));
  EXPECT_EQ(WinEnumClipbrdFmts(hab, CF_TEXT), 0u);
  WinCloseClipbrd(hab);
  EXPECT_EQ(GetText(hab), "N\r");
  WinTerminate(hab);
}

TEST(Clipboard, RefusesWhatIsNotOpenOrNotAGivenBlock) {
  const HAB hab = WinInitialize(0);
  PVOID block = SharedText("x");
  EXPECT_FALSE(WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER)) << "not open";
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
  EXPECT_FALSE(WinEmptyClipbrd(hab));
  EXPECT_FALSE(WinCloseClipbrd(hab));

  ASSERT_TRUE(WinOpenClipbrd(hab));
  char onStack[] = "stack";
  PVOID privateBlock = nullptr;
  ASSERT_EQ(DosAllocMem(&privateBlock, 16, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
  // Four refusals, each for a different reason: memory on the stack, a block that DosAllocMem made
  // private, an address one byte past a block's start, and two kinds of data claimed at once.
  EXPECT_FALSE(WinSetClipbrdData(hab, ULONG_PTR(onStack), CF_TEXT, CFI_POINTER));
  EXPECT_FALSE(WinSetClipbrdData(hab, ULONG_PTR(privateBlock), CF_TEXT, CFI_POINTER));
  EXPECT_FALSE(WinSetClipbrdData(hab, ULONG_PTR(block) + 1, CF_TEXT, CFI_POINTER));
  EXPECT_FALSE(WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER | CFI_HANDLE));
  // The same block is accepted after the refused calls, so a refusal must leave the caller's block
  // usable.
  EXPECT_TRUE(WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER));
  DosFreeMem(block);
  DosFreeMem(privateBlock);
  EXPECT_STREQ(reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)), "x")
      << "the clipboard's copy outlives the program's block";
  EXPECT_TRUE(WinEmptyClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
  WinCloseClipbrd(hab);
  WinTerminate(hab);
}

TEST(Clipboard, OneOpenerAtATime) {
  const HAB hab = WinInitialize(0);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  std::atomic<bool> opened{false};
  std::atomic<pid_t> waiterId{0};
  std::thread waiter([&] {
    waiterId = testsupport::ThisThreadId();
    HAB other = WinInitialize(0);
    WinOpenClipbrd(other);
    opened = true;
    // Ends with the clipboard open: the thread's end gives it back.
    WinTerminate(other);
  });
  ASSERT_TRUE(testsupport::WaitUntil([&] { return waiterId != 0; }));
  // The flag means something only once the waiter is blocked. Checked earlier, false could just
  // mean that the thread had not reached WinOpenClipbrd yet.
  EXPECT_TRUE(testsupport::WaitUntilBlocked({waiterId}));
  EXPECT_FALSE(opened) << "the second opener waits";
  // The close has to come before the join: the waiter cannot end while its open is still waiting
  // for this one.
  WinCloseClipbrd(hab);
  waiter.join();
  EXPECT_TRUE(opened);
  EXPECT_EQ(GetText(hab).substr(0, 1), "<") << "opened again after the holder ended";
  WinTerminate(hab);
}

TEST(Clipboard, PasteTypesTheTextIntoASession) {
  const testsupport::TempDir home("drag_clipboard");
  const std::string dir = home.path();
  testsupport::SetHome(dir, "Z:=/");
  const std::string out = std::string(dir) + "/answer.txt";
  std::string program = "Z:\\bin\\sh";
  // The shell gets -c "read line; echo \"[$line]\" > file". It reads a single line, and the
  // brackets would show any stray character at either end of it.
  std::string inputs = "-c \"read line; echo \\\"[$line]\\\" > " + out + "\"";
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_CHILD;
  sd.FgBg = SSF_FGBG_BACK;
  // The paste looks the session up by this title, so it must stay equal to the string given to
  // Os2FindSessionByTitle.
  sd.PgmTitle = const_cast<char*>("paste target");
  sd.PgmName = program.data();
  sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
  sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
  sd.PgmControl = SSF_CONTROL_INVISIBLE;
  ULONG id = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &id, &pid), NO_ERROR);

  const HAB hab = WinInitialize(0);
  ASSERT_TRUE(PutText(hab, "yes please\r\n"));
  EXPECT_EQ(Os2PasteClipboard(Os2FindSessionByTitle("paste target")), NO_ERROR);
  std::string written;
  // Polls for up to 500 times 20 ms, about 10 seconds. The redirection creates the file before
  // echo writes to it, so the loop waits for the newline and not for the file; a file not there
  // yet reads as empty.
  for (int i = 0; i < 500 && written.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    written = s.str();
  }
  EXPECT_EQ(written, "[yes please]\n");
  WinTerminate(hab);
}

}  // namespace
