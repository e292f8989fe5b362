// Window titles, the five fixed places and the restored place of a frame: the size rule,
// the off-screen rule at its tolerance, entries stored again when corrected, on real
// frames of the headless screen (800 x 600) with the test's own user profile.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/trace_log.h"
#include "data/placement/placement_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"
#include "qlnls_texts.h"

namespace {

// Must match the PM_SCREEN_SIZE set in SetUpTestSuite, since the expected places are computed from
// these numbers.
constexpr LONG kScreenWidth = 800, kScreenHeight = 600;
// Optional so that the directory is made when the suite starts and removed when it ends, not
// during static initialization.
std::optional<testsupport::TempHome> testHome;

// A window's place and size in screen coordinates, where y counts upwards from the bottom edge.
struct Box {
  LONG x, y, cx, cy;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ", " << b.cx << ", " << b.cy << ")";
}

Box BoxOf(HWND window) {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  return {swp.x, swp.y, swp.cx, swp.cy};
}

// A frame's dialog procedure that leaves everything to the runtime.
MRESULT PlainFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return GuiDefFrameProc(WinDefDlgProc, window, message, first, second);
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves this function alone; the
// calling test goes on.
void Load(GuiWindowRef& frame, LONG id = DLG_PLACED) {
  GuiDefineFrame(frame, id, "Dialog", PlainFrameProc, 0);
  ASSERT_EQ(GuiLoadWindow(frame, GuiDesktop()), 1);
}

// Returns the stored bytes undecoded, which is enough to see whether an entry changed. A missing
// entry gives an empty vector, and the Absent case relies on that.
std::vector<BYTE> Entry(const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, "Quillarn", key, &size) || size == 0) return {};
  std::vector<BYTE> bytes(size);
  PrfQueryProfileData(HINI_USERPROFILE, "Quillarn", key, bytes.data(), &size);
  return bytes;
}

// Stores a frame standing at the box, in the state asked for (SWP_MINIMIZE ...).
void Save(const char* key, Box box, ULONG state = 0) {
  GuiWindowRef scratch;
  Load(scratch);
  // The box is set before the state, so the entry holds it as the normal place behind a minimized
  // or maximized frame.
  WinSetWindowPos(scratch.window, NULLHANDLE, box.x, box.y, box.cx, box.cy, SWP_MOVE | SWP_SIZE);
  if (state != 0) WinSetWindowPos(scratch.window, NULLHANDLE, 0, 0, 0, 0, state);
  ASSERT_TRUE(WinStoreWindowPos("Quillarn", key, scratch.window));
  GuiDestroyWindow(scratch);
}

// Where the stored entry puts a fresh frame.
Box Stored(const char* key) {
  // Reads the entry by restoring it into a new frame, so the tests need not know the layout of the
  // stored bytes.
  GuiWindowRef scratch;
  Load(scratch);
  EXPECT_TRUE(WinRestoreWindowPos("Quillarn", key, scratch.window)) << key;
  const Box box = BoxOf(scratch.window);
  GuiDestroyWindow(scratch);
  return box;
}

class WindowPlacement : public ::testing::Test {
 protected:
  // The environment is prepared before the runtime starts, so that the start already sees the
  // headless screen and the temporary home.
  static void SetUpTestSuite() {
    ::unsetenv("USER_INI");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("PM_SCREEN", "headless", 1);
    ::setenv("PM_SCREEN_SIZE", "800x600", 1);
    testHome.emplace("placement");
    AssignProgramDefaults();
    GuiAppInit("Quillarn", "Quillarn test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
  }
  static void TearDownTestSuite() { testHome.reset(); }

  void SetUp() override {
    Load(frame_);
    // Measured before anything is restored. The expected boxes are built from this size, so the
    // tests do not depend on the template's actual dimensions.
    templateSize_ = BoxOf(frame_.window);
  }
  void TearDown() override {
    if (frame_.window != 0) GuiDestroyWindow(frame_);
    // MainFrame and MainButtonsShown are globals. Putting them back here keeps a test that stopped
    // early from affecting the next one.
    if (MainFrame.window != 0) GuiDestroyWindow(MainFrame);
    MainButtonsShown = 1;
  }

  GuiWindowRef frame_;
  Box templateSize_{};
};

TEST_F(WindowPlacement, TitleIsTheProductAloneOrWithTheText) {
  const std::string product = ProductTitle.text();
  // Nothing and "" both give the bare product title, without a trailing " - ".
  struct Case {
    GuiString text;
    std::string title;
  } cases[] = {{GuiString(), product},
               {GuiString(""), product},
               {GuiString("C:\\ZIPS\\TOOLS.ZIP"), product + " - C:\\ZIPS\\TOOLS.ZIP"}};
  for (const Case& c : cases) {
    SetFrameTitle(frame_, c.text);
    EXPECT_EQ(GuiGetPropertyText(frame_, GUIPROP_TEXT).text(), c.title);
  }
}

TEST_F(WindowPlacement, FixedPlacesCutHalvesTowardZero) {
  // For a 301 x 101 frame the centre is (800 - 301) / 2 = 249 and (600 - 101) / 2 = 249, both cut
  // from 249.5. The right and top places are the full differences, 499 and 499.
  struct Case {
    const char* name;
    void (*place)(const GuiWindowRef&);
    LONG cx, cy;
    LONG x, y;
  } cases[] = {
      {"centre", CenterFrame, 301, 101, 249, 249},
      {"centre top", CenterTopFrame, 301, 101, 249, 499},
      {"centre bottom", CenterBottomFrame, 301, 101, 249, 0},
      {"top right", TopRightFrame, 301, 101, 499, 499},
      {"top left", TopLeftFrame, 301, 101, 0, 499},
      // Larger than the screen: -101 / 2 is -50 and -1 / 2 is 0, not -51 and -1.
      {"centre, too large", CenterFrame, 901, 601, -50, 0},
      {"top right, too large", TopRightFrame, 901, 601, -101, -1},
  };
  for (const Case& c : cases) {
    // Moves the frame away first, so a place function that does nothing cannot pass on the
    // position left by the previous case.
    WinSetWindowPos(frame_.window, NULLHANDLE, 33, 44, c.cx, c.cy, SWP_MOVE | SWP_SIZE);
    c.place(frame_);
    EXPECT_EQ(BoxOf(frame_.window), (Box{c.x, c.y, c.cx, c.cy})) << c.name;
  }
}

// What became of the stored entry after the restore.
enum class Afterwards { Absent, Unchanged, Rewritten };

// The frame gets its template size back, then is centred if it reaches more than 5 pels past the
// right or top edge. With x = 800 - w + 5 the right edge is at 805 and the frame stays; at 806 it
// is centred. The entry is rewritten when the size or the place was corrected, and a missing entry
// stays missing for a frame that fits.
TEST_F(WindowPlacement, RestoreKeepsTheTemplateSizeAndTheScreen) {
  const LONG w = templateSize_.cx, h = templateSize_.cy;
  const Box centred{(kScreenWidth - w) / 2, (kScreenHeight - h) / 2, w, h};
  struct Case {
    const char* name;
    std::optional<Box> saved;  // none: no entry
    bool main;                 // restored into MainFrame
    // With 0, MainFrame keeps its saved size and its entry; other frames still return to the
    // template size.
    SHORT buttonsShown;
    Box expected;
    Afterwards entry;
    // A rewritten row without a box here is checked just by its changed bytes.
    std::optional<Box> stored;  // where the rewritten entry puts a frame
  } cases[] = {
      {"no entry", std::nullopt, false, 1, centred, Afterwards::Absent, std::nullopt},
      {"on screen", Box{100, 50, w, h}, false, 1, Box{100, 50, w, h}, Afterwards::Unchanged,
       std::nullopt},
      // A saved size smaller than the template's lets the frame stand beyond the edge
      // once the template size is back, without the profile's own placement moving it.
      {"3 pels beyond the right edge", Box{kScreenWidth - w + 3, 50, w - 40, h}, false, 1,
       Box{kScreenWidth - w + 3, 50, w, h}, Afterwards::Rewritten, std::nullopt},
      {"5 pels beyond the right edge", Box{kScreenWidth - w + 5, 50, w - 40, h}, false, 1,
       Box{kScreenWidth - w + 5, 50, w, h}, Afterwards::Rewritten, std::nullopt},
      {"6 pels beyond the right edge", Box{kScreenWidth - w + 6, 50, w - 40, h}, false, 1, centred,
       Afterwards::Rewritten, centred},
      {"5 pels beyond the top edge", Box{70, kScreenHeight - h + 5, w, h - 20}, false, 1,
       Box{70, kScreenHeight - h + 5, w, h}, Afterwards::Rewritten, std::nullopt},
      {"6 pels beyond the top edge", Box{70, kScreenHeight - h + 6, w, h - 20}, false, 1, centred,
       Afterwards::Rewritten, centred},
      {"zero size stored at exit", Box{120, 80, 0, 0}, true, 1, Box{120, 80, w, h},
       Afterwards::Rewritten, Box{120, 80, w, h}},
      {"main window with buttons, resized", Box{10, 20, w + 40, h + 30}, true, 1, Box{10, 20, w, h},
       Afterwards::Rewritten, Box{10, 20, w, h}},
      {"main window without buttons, resized", Box{10, 20, w + 40, h + 30}, true, 0,
       Box{10, 20, w + 40, h + 30}, Afterwards::Unchanged, std::nullopt},
      {"main window without buttons, no entry", std::nullopt, true, 0, centred, Afterwards::Absent,
       std::nullopt},
      {"other frame while the buttons are hidden", Box{10, 20, w + 40, h + 30}, false, 0,
       Box{10, 20, w, h}, Afterwards::Rewritten, Box{10, 20, w, h}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A key of its own for each case keeps an entry stored by one row from being found by another.
    const std::string key = "Case " + std::to_string(++n) + " Settings";
    if (c.saved) Save(key.c_str(), *c.saved);
    // Taken after Save, so any later difference comes from RestoreWindowSettings.
    const std::vector<BYTE> before = Entry(key.c_str());
    GuiWindowRef& frame = c.main ? MainFrame : frame_;
    if (c.main) Load(MainFrame);
    MainButtonsShown = c.buttonsShown;

    RestoreWindowSettings(frame, frame.window, GuiString(key.c_str()));

    EXPECT_EQ(BoxOf(frame.window), c.expected) << c.name;
    const std::vector<BYTE> after = Entry(key.c_str());
    switch (c.entry) {
      case Afterwards::Absent:
        EXPECT_TRUE(after.empty()) << c.name;
        break;
      case Afterwards::Unchanged:
        EXPECT_EQ(after, before) << c.name;
        break;
      case Afterwards::Rewritten:
        // Works because the correction changes what is stored; writing identical bytes again would
        // look like Unchanged.
        EXPECT_NE(after, before) << c.name;
        break;
    }
    if (c.stored) {
      EXPECT_EQ(Stored(key.c_str()), *c.stored) << c.name;
    }
    // The next row for the main window loads MainFrame anew, so this one has to go first.
    if (c.main) GuiDestroyWindow(MainFrame);
    MainButtonsShown = 1;
  }
}

TEST_F(WindowPlacement, FrameSavedMinimizedOrMaximizedOpensNormalWithItsTemplateSize) {
  const Box resized{50, 60, templateSize_.cx + 40, templateSize_.cy + 20};
  // The second pass stores over the first pass's entry and restores into the same frame.
  for (ULONG state : {ULONG(SWP_MINIMIZE), ULONG(SWP_MAXIMIZE)}) {
    Save("Stated Settings", resized, state);
    RestoreWindowSettings(frame_, frame_.window, GuiString("Stated Settings"));
    // Both bits must be clear: the frame opens in the normal state whichever state was saved.
    EXPECT_EQ(WinQueryWindowULong(frame_.window, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), 0u)
        << state;
    // The saved position survives, while the saved size, 40 and 20 pels larger, gives way to the
    // template's.
    EXPECT_EQ(BoxOf(frame_.window), (Box{50, 60, templateSize_.cx, templateSize_.cy})) << state;
  }
}

TEST_F(WindowPlacement, FrameLargerThanTheScreenIsCentredAndStoredAtEachOpening) {
  GuiWindowRef huge;
  Load(huge, DLG_HUGE);
  const Box size = BoxOf(huge.window);
  // The test depends on a frame that exceeds the screen in both directions, so it stops here if
  // the template no longer does.
  ASSERT_GT(size.cx, kScreenWidth);
  ASSERT_GT(size.cy, kScreenHeight);
  // Both coordinates are negative, and the division cuts them toward zero as CenterFrame does.
  const Box centred{(kScreenWidth - size.cx) / 2, (kScreenHeight - size.cy) / 2, size.cx, size.cy};
  for (int opening = 1; opening <= 2; ++opening) {
    // Empty at the first opening. Unlike a frame that fits, this one is stored even without an
    // earlier entry, because its centred place still reaches past the edges.
    const std::vector<BYTE> before = Entry("Huge Settings");
    RestoreWindowSettings(huge, huge.window, GuiString("Huge Settings"));
    EXPECT_EQ(BoxOf(huge.window), centred) << opening;
    EXPECT_NE(Entry("Huge Settings"), before) << opening;
    // Moved between openings, as a user would, so the second store shows.
    WinSetWindowPos(huge.window, NULLHANDLE, 0, 0, 0, 0, SWP_MOVE);
    WinStoreWindowPos("Quillarn", "Huge Settings", huge.window);
    GuiDestroyWindow(huge);
    Load(huge, DLG_HUGE);
  }
  // The last pass loaded one more frame than it restored.
  GuiDestroyWindow(huge);
}

TEST_F(WindowPlacement, TraceEntriesNameEachRoutineAndItsArgument) {
  // Must come before LogOpen, which writes nothing while the log is off.
  LogEnabled = 1;
  LogOpen(GuiString("C:\\debug.log"));
  SetFrameTitle(frame_, GuiString("a.zip"));
  // No entry exists under this key, so the frame is centred, and CenterFrame's own entry follows
  // in the log.
  RestoreWindowSettings(frame_, frame_.window, GuiString("Traced Settings"));
  TopLeftFrame(frame_);
  // Adds no lines to the log: the count below leaves no room for an entry from it.
  WLS(TXT_ERROR_REPORT_CAPTION);
  LogEnabled = 0;
  EXPECT_STREQ(GuiString(CurrentRoutine).text(), "");

  std::ifstream log(testHome->Host("debug.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"/SetFrameTitle--", ": (a.zip)"},
      {"/RestoreWindowSettings--", ": (Traced Settings)"},
      {"/CenterFrame--", ": ()"},
      {"/TopLeftFrame--", ": ()"},
  };
  // A time stamp ends in a line feed, so an entry takes two lines: routine and stamp, then ": "
  // and the text. The opening entry and the four expected ones make 2 + 2 * 4 = 10. The assertion
  // also guards the indexing below.
  ASSERT_EQ(lines.size(), 2 + 2 * expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Searches within the line because the procedure name stands before the routine and the time
    // stamp after it. For CenterFrame, i is 2, so its lines are 6 and 7.
    EXPECT_NE(lines[2 + 2 * i].find(expected[i].first), std::string::npos) << lines[2 + 2 * i];
    EXPECT_EQ(lines[3 + 2 * i], expected[i].second);
  }
}

}  // namespace
