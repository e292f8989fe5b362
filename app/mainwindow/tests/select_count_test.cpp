// The selection counter thread over main-list lines from a real archive's listing: the
// count and total under the list and in status field 2 after key presses, All and None; the
// count restarting on every change; the buttons it refreshes, but not while an operation
// holds them; and its end when asked to stop or when its semaphore goes away.
#include <atomic>

#include "archiver/run_prog.h"
#include "buttons_fixture.h"
#include "gui/thread.h"
#include "mainwindow/main_commands.h"

namespace buttonstest {
namespace {

using namespace std::chrono_literals;

class SelectCount : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SelectCountStop = 0;
    SelectCountRestart = 0;
    SelectEventsEnabled = 1;
    ASSERT_EQ(DosCreateEventSem(nullptr, &SelectionChanged, DC_SEM_SHARED, FALSE), NO_ERROR);
    ThdMainSelectCountHandle = GuiThreadStart(ThdMainSelectCount, 0, MainFrame);
    ASSERT_TRUE(GuiThreadAlive(ThdMainSelectCountHandle.record()));
    ASSERT_TRUE(Shows("", ""));
  }
  void TearDown() override {
    StopCounter();
    if (SelectionChanged != 0) DosCloseEventSem(SelectionChanged);
    SelectionChanged = 0;
    ThdMainSelectCountHandle = GuiNoThread();
    PumpUntil([] { return false; }, 100ms);  // the thread's end reaches its owner
  }

  static bool CounterAlive() { return GuiThreadAlive(ThdMainSelectCountHandle.record()); }
  // As the shut-down asks it to end.
  static bool StopCounter() {
    SelectCountStop = 1;
    if (SelectionChanged != 0) DosPostEventSem(SelectionChanged);
    return PumpUntil([] { return !CounterAlive(); }, 10s);
  }

  static std::string CountStatic() { return WindowText(MainItem(IDC_MAIN_SELECTION_COUNT)); }
  static std::string Field2() { return WindowText(StatusField(IDC_MAIN_STATUS_SELECTION)); }
  // Waits until the count static and status field 2 show the texts.
  static bool Shows(const std::string& count, const std::string& field) {
    const bool shown = PumpUntil([&] { return CountStatic() == count && Field2() == field; }, 10s);
    EXPECT_TRUE(shown) << "shown: \"" << CountStatic() << "\", \"" << Field2() << "\"";
    return shown;
  }
  // Toggles the lines (in ascending order) as a person does with the keyboard: the cursor
  // to the top, down to each line, and the space bar.
  static void Toggle(const std::vector<LONG>& lines) {
    WinSetFocus(HWND_DESKTOP, MainItem(IDC_MAIN_LIST));
    AsPerson([&] {
      EXPECT_TRUE(Os2TestKey("Home"));
      LONG cursor = 0;
      for (LONG line : lines) {
        for (; cursor < line; ++cursor) EXPECT_TRUE(Os2TestKey("Down"));
        EXPECT_TRUE(Os2TestKey("Space"));
      }
      Os2TestIdle(20000);
    });
  }
  // The counter sets the buttons after the texts: waits for the button's state.
  static bool Becomes(ULONG button, bool enabled) {
    return PumpUntil([&] { return ButtonEnabled(button) == enabled; }, 10s);
  }
  static LONG SelectedCount() {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    LONG n = 0;
    for (LONG i = GuiListNextSelected(list, LIT_FIRST); i >= 0; i = GuiListNextSelected(list, i))
      ++n;
    return n;
  }
};

TEST_F(SelectCount, CountsTheSelectedLinesAndTheirSizes) {
  CurrentArchive = "C:\\sample.zip";
  FillList(archiveLines_);
  Toggle({0, 1, 2});
  EXPECT_TRUE(Shows("3\r3510", "3 selected, 3510 bytes"));
  EXPECT_TRUE(Becomes(IDC_MAIN_ALL, false));
  EXPECT_TRUE(Becomes(IDC_MAIN_NONE, true));

  Toggle({1});  // pressed again: off
  EXPECT_TRUE(Shows("2\r1010", "2 selected, 1010 bytes"));
  EXPECT_TRUE(Becomes(IDC_MAIN_ALL, true));

  Toggle({0, 2});
  EXPECT_TRUE(Shows("", ""));
  EXPECT_TRUE(Becomes(IDC_MAIN_NONE, false));
}

TEST_F(SelectCount, TotalsBeyondTenDigitsAndThirtyTwoBits) {
  // 10,000,000,000 bytes do not fit the size column and are shown as 9765625K.
  std::vector<GuiString> lines = archiveLines_;
  lines.push_back(LineOfSize(10000000000ULL, "disk.img"));
  lines.push_back(LineOfSize(4294967295ULL, "tape.img"));
  // Shown as 12056327K, which stands for 12345678848 bytes: the listing's own size counts.
  lines.push_back(LineOfSize(12345678901ULL, "odd.img"));
  ASSERT_EQ(std::string(lines[3].text()).substr(0, 10), "  9765625K");
  ASSERT_EQ(std::string(lines[5].text()).substr(0, 10), " 12056327K");
  std::vector<std::uint64_t> sizes(archiveLines_.size(), 0);
  sizes.insert(sizes.end(), {10000000000ULL, 4294967295ULL, 12345678901ULL});
  MainListRememberSizes(lines, sizes);
  CurrentArchive = "C:\\sample.zip";
  FillList(lines);
  Toggle({0, 3, 4, 5});
  EXPECT_TRUE(Shows("4\r26640647196", "4 selected, 26640647196 bytes"));
}

TEST_F(SelectCount, AllAndNoneLeaveTheCountOfTheirResult) {
  std::vector<GuiString> lines;
  for (int i = 0; i < 400; ++i) lines.push_back(archiveLines_[i % 3]);
  CurrentArchive = "C:\\sample.zip";
  FillList(lines);
  MainSelectAll();
  EXPECT_EQ(SelectEventsEnabled, 1);
  // 133 lines of each member and one more of the first: 133 * 3510 + 1000.
  EXPECT_TRUE(Shows("400\r467830", "400 selected, 467830 bytes"));
  EXPECT_TRUE(Becomes(IDC_MAIN_ALL, false));
  MainSelectNone();
  EXPECT_TRUE(Shows("", ""));
  EXPECT_TRUE(Becomes(IDC_MAIN_ALL, true));
  EXPECT_TRUE(Becomes(IDC_MAIN_NONE, false));
}

TEST_F(SelectCount, RestartsOnEveryChangeAndEndsWithTheFinalSelection) {
  std::vector<GuiString> lines;
  for (int i = 0; i < 600; ++i) lines.push_back(archiveLines_[1]);
  FillList(lines);
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  // Each selection raises the list's event, which restarts the count under way.
  for (LONG i = 0; i < 600; ++i) {
    GuiListSelect(list, i, 1);
    if (i % 7 == 0) GuiListSelect(list, i / 2, 0);
  }
  const LONG n = SelectedCount();
  ASSERT_GT(n, 500);
  const std::string total = std::to_string(2500LL * n);
  EXPECT_TRUE(Shows(std::to_string(n) + "\r" + total,
                    std::to_string(n) + " selected, " + total + " bytes"));
}

TEST_F(SelectCount, LeavesTheButtonsOfARunningOperationAlone) {
  CurrentArchive = "C:\\sample.zip";
  FillList(archiveLines_);
  MainDisableZipChangeButtons();
  Toggle({0, 2});
  EXPECT_TRUE(Shows("2\r1010", "2 selected, 1010 bytes"));
  PumpUntil([] { return false; }, 200ms);
  EXPECT_TRUE(Becomes(IDC_MAIN_ALL, false));
  EXPECT_TRUE(Becomes(IDC_MAIN_SAVEAS, false));
  EXPECT_TRUE(Becomes(IDC_MAIN_OPEN, false));

  SetMainButtons();  // the operation's end
  EXPECT_TRUE(Becomes(IDC_MAIN_ALL, true));
  EXPECT_TRUE(Becomes(IDC_MAIN_NONE, true));
  EXPECT_TRUE(Becomes(IDC_MAIN_SAVEAS, true));
}

TEST_F(SelectCount, EndsWhenAskedAndWhenItsSemaphoreCloses) {
  EXPECT_TRUE(StopCounter());
  PumpUntil([] { return false; }, 100ms);
  EXPECT_FALSE(CounterAlive());

  // A wait that fails (the semaphore already closed by the shut-down) ends the thread
  // instead of spinning.
  SelectCountStop = 0;
  const HEV closed = SelectionChanged;
  ASSERT_EQ(DosCloseEventSem(closed), NO_ERROR);
  ThdMainSelectCountHandle = GuiNoThread();
  ThdMainSelectCountHandle = GuiThreadStart(ThdMainSelectCount, 0, MainFrame);
  EXPECT_TRUE(PumpUntil([] { return !CounterAlive(); }, 10s));
  SelectionChanged = 0;
}

}  // namespace
}  // namespace buttonstest
