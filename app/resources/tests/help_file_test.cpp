// Quillarn's help: the help table among the program's resources and the help library
// Quillarn.hlp beside the program, loaded through the help manager as the program does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "help_ids.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/temp_home.h"

namespace {

using Pairs = std::vector<std::pair<USHORT, USHORT>>;

// One row of the help table: the frame's template id, its subtable, its extended help
// panel (0: none) and the subtable's control and panel pairs, in the table's order.
struct Row {
  USHORT frame;
  USHORT subtable;
  USHORT extPanel;
  Pairs items;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {3000,
       4001,
       5000,
       {{3001, 5004},
        {3002, 5006},
        {3003, 5007},
        {3004, 5008},
        {1, 5003},
        {3006, 5025},
        {3008, 5010},
        {3009, 5002},
        {3012, 5020},
        {3013, 5021},
        {3016, 5016},
        {3017, 5015},
        {3018, 5014},
        {3019, 5013},
        {3024, 5023},
        {3025, 5024},
        {3026, 5000}}},
      {3032, 4002, 5004, {{3025, 5024}, {3026, 5004}}},
      {3056, 4003, 5025, {{3025, 5024}, {3071, 5025}}},
      {3077, 4004, 5026, {{3025, 5024}}},
      {3080, 4005, 5007, {{3025, 5024}, {3026, 5007}}},
      {3090, 4006, 5008, {{3025, 5024}, {3026, 5008}}},
      {3094, 4007, 5014, {{3025, 5024}}},
      {3121, 4008, 5015, {{3025, 5024}, {3026, 5015}}},
      {3124, 4009, 5014, {{3025, 5024}, {3026, 5014}}},
      {3130, 4010, 5010, {{3025, 5024}, {3026, 5010}}},
      {3142, 4011, 5002, {}},
      {3144, 4012, 5018, {{3026, 5018}}},
      {3153, 4013, 5028, {{3026, 5028}}},
      {3162, 4014, 5029, {{3026, 5029}}},
      {3176, 4015, 5009, {{3025, 5024}}},
      {3189, 4016, 0, {{3025, 5024}}},
      {3201, 4018, 5017, {{3026, 5017}}},
      {3212, 4019, 5019, {{3026, 5019}}},
      {3217, 4020, 0, {}},
      {3220, 4021, 0, {}},
      {3223, 4022, 0, {}},
      {3226, 4023, 5027, {{3026, 5027}}},
      {3228, 4024, 5033, {}},
      {3234, 4025, 5031, {{3026, 5031}}},
      {3240, 4026, 0, {}},
      {3247, 4027, 0, {}},
      {3257, 4028, 0, {}},
      {3262, 4029, 0, {}},
  };
  return rows;
}

// The title of each panel of Quillarn.hlp that the table names.
const std::map<USHORT, std::string>& PanelTitles() {
  static const std::map<USHORT, std::string> titles = {
      {5000, "Quillarn Help"},
      {5002, "Settings"},
      {5003, "Opening an archive"},
      {5004, "Extracting members"},
      {5006, "Viewing members"},
      {5007, "Printing members"},
      {5008, "Archive comments"},
      {5009, "Checking out an archive"},
      {5010, "Searching for archives"},
      {5013, "Creating a new archive"},
      {5014, "Adding files"},
      {5015, "Deleting members"},
      {5016, "Saving a copy of the archive"},
      {5017, "General page"},
      {5018, "UnZip page"},
      {5019, "Zip page"},
      {5020, "Lumora"},
      {5021, "AutoComments"},
      {5023, "Extended selection"},
      {5024, "Saving colours, fonts and position"},
      {5025, "Product information"},
      {5026, "The progress window"},
      {5027, "CheckOut page"},
      {5028, "Paths page"},
      {5029, "Programs page"},
      {5031, "Scanner parameters"},
      {5033, "Finding members"},
  };
  return titles;
}

// A resource of the program as 16-bit words; nothing when the program lacks it.
std::optional<std::vector<USHORT>> ResourceWords(ULONG type, ULONG id) {
  ULONG cb = 0;
  PVOID data = nullptr;
  if (DosQueryResourceSize(0, type, id, &cb) != NO_ERROR ||
      DosGetResource(0, type, id, &data) != NO_ERROR)
    return std::nullopt;
  const auto* words = static_cast<const USHORT*>(data);
  std::vector<USHORT> out(words, words + cb / sizeof(USHORT));
  EXPECT_EQ(DosFreeResource(data), NO_ERROR);
  return out;
}

// The title of the panel the help window shows ("" when it shows none).
std::string ShownTitle() {
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.className == "Os2HelpPanel" && w.visible) return w.text;
  return {};
}

// The help manager's messages to the application windows of the test.
std::vector<std::pair<ULONG, ULONG>>& Notices() {
  static std::vector<std::pair<ULONG, ULONG>> notices;
  return notices;
}

bool SawMessage(ULONG msg) {
  for (const auto& [m, mp1] : Notices())
    if (m == msg) return true;
  return false;
}

MRESULT EXPENTRY FrameStandInProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= HM_MSG_BASE && msg <= HM_INFORM) {
    Notices().emplace_back(msg, LONGFROMMP(mp1));
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr char kFrameClass[] = "HelpFileFrameStandIn";

// A headless window system on the test's thread, with the help instance made from the
// program's own HELPINIT values and one stand-in window per frame of the table, which
// carries that frame's id and records what the help manager tells it.
class HelpFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    home_.emplace("help_file_test");
  }
  static void TearDownTestSuite() { home_.reset(); }

  void SetUp() override {
    Notices().clear();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    HELPINIT init{};
    init.cb = sizeof init;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    init.phtHelpTable = HELP_TABLE_RESOURCE(HELP_TABLE_MAIN);
    init.hmodHelpTableModule = 0;
    init.hmodAccelActionBarModule = 0;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = const_cast<PSZ>("Vel Quillarn(TM)");
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = const_cast<PSZ>("Quillarn.hlp");
    instance_ = WinCreateHelpInstance(hab_, &init);
    ASSERT_NE(instance_, NULLHANDLE) << "HELPINIT return code " << std::hex << init.ulReturnCode;
    ASSERT_TRUE(WinRegisterClass(hab_, kFrameClass, FrameStandInProc, 0, 0));
    for (const Row& row : Rows()) {
      const HWND frame = WinCreateWindow(HWND_DESKTOP, kFrameClass, "", 0, 0, 0, 10, 10, NULLHANDLE,
                                         HWND_TOP, row.frame, nullptr, nullptr);
      ASSERT_NE(frame, NULLHANDLE) << row.frame;
      frames_[row.frame] = frame;
    }
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, frames_.at(HELP_FRAME_MAIN)));
  }

  void TearDown() override {
    if (instance_) WinDestroyHelpInstance(instance_);
    for (const auto& [id, frame] : frames_) WinDestroyWindow(frame);
    if (hmq_) WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  ULONG Send(ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) const {
    return LONGFROMMR(WinSendMsg(instance_, msg, mp1, mp2));
  }
  ULONG Display(USHORT panel) const {
    return Send(HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
  }

  static inline std::optional<testsupport::TempHome> home_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND instance_ = NULLHANDLE;
  std::map<USHORT, HWND> frames_;
};

TEST_F(HelpFile, TableHoldsEveryFrameRowWithItsSubtable) {
  const auto table = ResourceWords(RT_HELPTABLE, HELP_TABLE_MAIN);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->size(), Rows().size() * 4 + 1);
  EXPECT_EQ(table->back(), 0);
  for (size_t i = 0; i < Rows().size(); ++i) {
    const Row& row = Rows()[i];
    SCOPED_TRACE("frame " + std::to_string(row.frame));
    const USHORT* entry = table->data() + i * 4;
    EXPECT_EQ(entry[0], row.frame);
    EXPECT_EQ(entry[1], row.subtable);
    EXPECT_EQ(entry[2], 0xFFFF);
    EXPECT_EQ(entry[3], row.extPanel);

    const auto sub = ResourceWords(RT_HELPSUBTABLE, row.subtable);
    ASSERT_TRUE(sub.has_value()) << "subtable " << row.subtable;
    std::vector<USHORT> expected{2};
    for (const auto& [control, panel] : row.items) {
      expected.push_back(control);
      expected.push_back(panel);
    }
    expected.push_back(0);
    EXPECT_EQ(*sub, expected);
  }
  // No frame names subtable 4017, and the program carries none.
  EXPECT_FALSE(ResourceWords(RT_HELPSUBTABLE, 4017).has_value());
}

TEST_F(HelpFile, EveryPanelTheTableNamesShowsWithItsTitle) {
  std::set<USHORT> named;
  const auto table = ResourceWords(RT_HELPTABLE, HELP_TABLE_MAIN);
  ASSERT_TRUE(table.has_value());
  for (size_t i = 0; i + 4 <= table->size() && (*table)[i] != 0; i += 4) {
    if ((*table)[i + 3] != 0) named.insert((*table)[i + 3]);
    const auto sub = ResourceWords(RT_HELPSUBTABLE, (*table)[i + 1]);
    ASSERT_TRUE(sub.has_value());
    for (size_t j = 1; j + 2 <= sub->size() && (*sub)[j] != 0; j += 2) named.insert((*sub)[j + 1]);
  }
  std::set<USHORT> titled;
  for (const auto& [id, title] : PanelTitles()) titled.insert(id);
  EXPECT_EQ(named, titled);

  for (USHORT panel : named) {
    SCOPED_TRACE("panel " + std::to_string(panel));
    EXPECT_EQ(Display(panel), 0u);
    EXPECT_FALSE(SawMessage(HM_ERROR));
    EXPECT_EQ(ShownTitle(), PanelTitles().at(panel));
  }

  // A panel the library lacks is reported, so the silence above means every one was found.
  EXPECT_EQ(Display(5001), HMERR_PANEL_NOT_FOUND);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0], std::make_pair(ULONG(HM_ERROR), ULONG(HMERR_PANEL_NOT_FOUND)));
}

TEST_F(HelpFile, ExtendedHelpOfEachFrameIsItsOwnPanel) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE("frame " + std::to_string(row.frame));
    Notices().clear();
    Send(HM_SET_ACTIVE_WINDOW, MPFROMHWND(frames_.at(row.frame)),
         MPFROMHWND(frames_.at(row.frame)));
    if (row.extPanel) {
      EXPECT_EQ(Send(HM_EXT_HELP), 0u);
      EXPECT_EQ(ShownTitle(), PanelTitles().at(row.extPanel));
      EXPECT_TRUE(Notices().empty());
    } else {
      EXPECT_EQ(Send(HM_EXT_HELP), HMERR_HELPITEM_NOT_FOUND);
      EXPECT_TRUE(SawMessage(HM_EXT_HELP_UNDEFINED));
      EXPECT_FALSE(SawMessage(HM_ERROR));
    }
  }
  // The general help request of the main window shows the general help panel.
  Send(HM_SET_ACTIVE_WINDOW, MPFROMHWND(frames_.at(HELP_FRAME_MAIN)), MPVOID);
  EXPECT_EQ(Display(5004), 0u);
  EXPECT_EQ(Send(HM_DISPLAY_HELP, MPVOID, MPVOID), 0u);
  EXPECT_EQ(ShownTitle(), "Quillarn Help");
}

// The panels the program shows by their ids, outside the table: keys help, the help of a
// drop, and the topics the general panel links to.
TEST_F(HelpFile, PanelsShownByTheProgramItselfAreThere) {
  const std::pair<USHORT, const char*> panels[] = {{5030, "Keys"},
                                                   {5032, "Dragging and dropping"},
                                                   {5034, "Sorting the list"},
                                                   {5035, "The pop-up menu"}};
  for (const auto& [panel, title] : panels) {
    EXPECT_EQ(Display(panel), 0u) << panel;
    EXPECT_EQ(ShownTitle(), title);
  }
  EXPECT_FALSE(SawMessage(HM_ERROR));
}

TEST_F(HelpFile, ContentsAndIndexOpen) {
  EXPECT_EQ(Send(HM_HELP_CONTENTS), 0u);
  EXPECT_EQ(ShownTitle(), "Contents");
  EXPECT_EQ(Send(HM_HELP_INDEX), 0u);
  EXPECT_EQ(ShownTitle(), "Index");
  EXPECT_FALSE(SawMessage(HM_ERROR));
}

}  // namespace
