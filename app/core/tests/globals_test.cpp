// The program globals before and after the defaults are given.
#include <gtest/gtest.h>
#include "app/globals.h"

// Has to run before anything in the process calls AssignProgramDefaults, because it looks at what
// static construction left behind. It makes no such call itself and stands ahead of the tests that
// do.
TEST(Globals, StaticConstructionLeavesTextsAbsent) {
  // Before the defaults, every text global is absent and the arrays stand at capacity.
  EXPECT_TRUE(GuiStringEqual(CurrentArchive, GuiNothing()));
  EXPECT_EQ(SortList.size(), size_t(kSortListCapacity));
  EXPECT_EQ(SavedLines.size(), size_t(kSavedLinesCapacity));
  EXPECT_EQ(AddDirParts.size(), size_t(kAddDirPartsCapacity));
  // Index 49999 exists only with a capacity of at least 50000.
  EXPECT_TRUE(GuiStringEqual(SortList[49999], GuiNothing()));
  EXPECT_EQ(MainFrame, GuiNoWindow());
  EXPECT_EQ(ActiveFrame, GuiNoWindow());
  EXPECT_TRUE(GuiThreadHandleEqual(ThdUnZipHandle, GuiNoThread()));
}

TEST(Globals, DefaultsAsTheProgramRelyOnThem) {
  AssignProgramDefaults();
  EXPECT_EQ(ThreadStackSize, 1000000u);
  EXPECT_EQ(CommittedSettings.MinimumOkUnZipError, 2);
  EXPECT_EQ(CommittedSettings.MinimumOkTestError, 1);
  // "No archive" is an empty text, not an absent one.
  EXPECT_TRUE(GuiStringEqual(CurrentArchive, GuiString("")));
  // GuiStringEqual tells an empty text from an absent one, so this check fails if the default is
  // left unassigned.
  EXPECT_FALSE(GuiStringEqual(CurrentArchive, GuiNothing()));
  EXPECT_STREQ(GuiStringText(ProgramVersion), "2.5.0");
  EXPECT_STREQ(GuiStringText(CrLf), "\r\n");
  EXPECT_STREQ(GuiStringText(CommittedSettings.ViewProgramParams), " ");
  EXPECT_STREQ(GuiStringText(CommittedSettings.Compression), "9");
  EXPECT_EQ(OutputPathHistoryCount, 0);
  EXPECT_EQ(kOutputPathHistoryMax, 10);  // eleven slots, slot 0 never used
  EXPECT_EQ(MainButtonsShown, 1);
  EXPECT_EQ(SelectEventsEnabled, 1);
  EXPECT_EQ(CommentsNeeded, 1);
  EXPECT_EQ(Zip2ExeForOS2, 1);
  EXPECT_EQ(MainPopupMenuId, 2025);
  EXPECT_EQ(MainMenuItemIds[0], 2050);
  EXPECT_EQ(MainMenuItemIds[kMainMenuItemCount - 1], 2093);
}

TEST(Globals, OptionsHoldZeroOrTheirMask) {
  AssignProgramDefaults();
  EXPECT_EQ(DefaultSettingsBits(), 0x260869EFu);
  ULONG word = 0, seen = 0;
  for (const OptionInfo& option : OptionTable) {
    // The table holds pointers to members, so the loop reaches the option's field in
    // CommittedSettings without naming it.
    ULONG value = CommittedSettings.*option.value;
    // A set option holds its mask rather than 1, which lets the values be joined into the settings
    // word without shifting.
    EXPECT_TRUE(value == 0 || value == option.mask);
    EXPECT_EQ(seen & option.mask, 0u) << "masks overlap";
    seen |= option.mask;
    word |= value;
  }
  EXPECT_EQ(word, 0x260869EFu);
  // Bit 0x8000 belongs to no option in the table.
  EXPECT_EQ(seen & 0x8000u, 0u);
  EXPECT_EQ(CommittedSettings.OptAutoOpen, 0x20u);
  EXPECT_EQ(CommittedSettings.OptUseZipLocation, 0u);
}
