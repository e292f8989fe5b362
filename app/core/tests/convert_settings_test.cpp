// The conversion of the older per-option keys into the option word.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "tests/settings_fixture.h"

namespace {

using ConvertSettingsTest = SettingsTest;

// One application and key pair to look up in the settings file, without a value, so the same list
// serves to prove removal whatever was stored.
struct OlderKeyName {
  const char* app;
  const char* key;
};
// The last check of EachOlderKeyIsTestedExactlyAndRemoved walks this list, so a key that joins the
// conversion needs a row here as well as in that test's case table.
const OlderKeyName OlderKeyNames[] = {
    {"UnZIP", "Default Respect Path"},
    {"UnZIP", "Default Overwrite Files"},
    {"UnZIP", "Upper case"},
    {"UnZIP", "Default Use .ZIP Location"},
    {"UnZIP", "Auto Open"},
    {"Settings", "Main ListZip Style"},
    {"Settings", "Extended Listbox Selection"},
    {"Settings", "Minimize While Processing"},
    {"Settings", "Lumora"},
    {"Settings", "LaserJet 2-up"},
    {"Settings", "Save Colors/Fonts"},
    {"UnZIP", "Auto Comments"},
    {"ZIP", "Store path of selected dir"},
    {"ZIP", "Store path(s)"},
    {"ZIP", "Zip subdir"},
    {"ZIP", "System/Hidden"},
    {"ZIP", "Grow"},
    {"ZIP", "Zip date"},
};

TEST_F(ConvertSettingsTest, AnEmptyFileGetsTheOlderDefaults) {
  ConvertIniValues();
  // With no key stored, each option takes its own default: 0x69EF is 0x4000 + 0x2000 + 0x800 +
  // 0x100 + 0xE0 + 0xF. The clear bits include 0x10 for the .ZIP location and 0x200 for the
  // LaserJet option.
  EXPECT_EQ(StoredWord(), 0x000069EFu);
  EXPECT_EQ(SettingsBits, 0x000069EFu);
  // The loaded word stays 0 although the converted one is already stored; this difference is what
  // makes the exit write again below.
  EXPECT_EQ(LoadedSettingsBits, 0u);
  EXPECT_STREQ(CurrentRoutine.value().text(), "");
  // The twelve newer options keep their built-in defaults in memory.
  EXPECT_EQ(CommittedSettings.OptCkOutExtract, 0x80000u);
  EXPECT_EQ(CommittedSettings.OptDisplayProgress, 0x20000000u);
  EXPECT_EQ(CommittedSettings.OptUseZipLocation, 0u);
  EXPECT_EQ(UnZipRespectPath, 0x1u);
  EXPECT_EQ(UnZipOverwrite, 0x2u);

  // The exit then writes the complete word, since it differs from the loaded one.
  CloseIni();
  WriteExitSettings();
  // The converted 0x69EF plus 0x26080000 from the newer options, among them 0x80000 and 0x20000000
  // checked above.
  EXPECT_EQ(StoredWord(), 0x260869EFu);
}

// Each row stores a value that gives the opposite of the option's default, so an ignored key would
// show. The rows marked off add up to 0x69EF, the whole default word. Comparison is exact:
// "respect" and "yes" fail by their case, "Overwrite " by its trailing blank. An empty stored text
// also counts as off, unlike a missing key.
TEST_F(ConvertSettingsTest, EachOlderKeyIsTestedExactlyAndRemoved) {
  const struct {
    const char* app;
    const char* key;
    const char* stored;
    ULONG ProgramSettings::*option;
    ULONG mask;
    bool on;
  } cases[] = {
      {"UnZIP", "Default Respect Path", "respect", &ProgramSettings::OptRespectPath, 0x1, false},
      {"UnZIP", "Default Overwrite Files", "Overwrite ", &ProgramSettings::OptOverwrite, 0x2,
       false},
      {"UnZIP", "Upper case", "No", &ProgramSettings::OptUpperCase, 0x4, false},
      {"UnZIP", "Default Use .ZIP Location", "Use", &ProgramSettings::OptUseZipLocation, 0x10,
       true},
      {"UnZIP", "Auto Open", "yes", &ProgramSettings::OptAutoOpen, 0x20, false},
      {"Settings", "Main ListZip Style", "Multiple", &ProgramSettings::OptExtendedListStyle, 0x40,
       false},
      {"Settings", "Extended Listbox Selection", "No", &ProgramSettings::OptExtendedSelection, 0x8,
       false},
      {"Settings", "Minimize While Processing", "", &ProgramSettings::OptMinimizeWhileProcessing,
       0x80, false},
      {"Settings", "Lumora", "No", &ProgramSettings::OptLumora, 0x100, false},
      {"Settings", "LaserJet 2-up", "Yes", &ProgramSettings::OptLaserJet2Up, 0x200, true},
      {"Settings", "Save Colors/Fonts", "Yes", &ProgramSettings::OptSaveColorsFonts, 0x400, true},
      {"UnZIP", "Auto Comments", "No", &ProgramSettings::OptAutoComments, 0x800, false},
      {"ZIP", "Store path of selected dir", "Yes", &ProgramSettings::OptStorePathOfSelectedDir,
       0x1000, true},
      {"ZIP", "Store path(s)", "No", &ProgramSettings::OptStorePaths, 0x2000, false},
      {"ZIP", "Zip subdir", "No", &ProgramSettings::OptZipSubdirs, 0x4000, false},
      {"ZIP", "System/Hidden", "Yes", &ProgramSettings::OptSystemHidden, 0x10000, true},
      {"ZIP", "Grow", "Yes", &ProgramSettings::OptGrow, 0x20000, true},
      {"ZIP", "Zip date", "Yes", &ProgramSettings::OptZipDateLatest, 0x40000, true},
  };
  // The rows that are on add up to 0x71610: 0x10, 0x200, 0x400, 0x1000, 0x10000, 0x20000 and
  // 0x40000.
  ULONG expected = 0;
  for (const auto& c : cases) {
    Store(c.app, c.key, c.stored);
    if (c.on) expected |= c.mask;
  }
  ConvertIniValues();
  EXPECT_EQ(StoredWord(), expected);
  // A set option holds its own mask, not 1, so the members can be compared with the mask directly.
  for (const auto& c : cases)
    EXPECT_EQ(CommittedSettings.*c.option, c.on ? c.mask : 0u) << c.key << "=" << c.stored;
  // The separate UnZip values must follow the converted options: "Use" gives 0x10, "respect" gives
  // 0.
  EXPECT_EQ(UnZipUseZipLocation, 0x10u);
  EXPECT_EQ(UnZipRespectPath, 0u);
  for (const OlderKeyName& name : OlderKeyNames)
    EXPECT_EQ(Stored(name.app, name.key), std::nullopt) << name.key;
}

// Unlike the exact comparisons above, "extended" and "E" both switch this option on, so neither
// the case nor the rest of the word matters.
TEST_F(ConvertSettingsTest, TheListStyleTestsOnlyItsFirstLetter) {
  const struct {
    const char* stored;
    bool on;
  } cases[] = {
      {"extended", true}, {"E", true}, {"Extended", true}, {"Multiple", false}, {"", false}};
  for (const auto& c : cases) {
    // The conversion leaves its result in this word, so it is cleared before each round; the key
    // is stored anew because a conversion removes it.
    SettingsBits = 0;
    Store("Settings", "Main ListZip Style", c.stored);
    ConvertIniValues();
    EXPECT_EQ(CommittedSettings.OptExtendedListStyle, c.on ? 0x40u : 0u) << c.stored;
  }
}

// Both applications also hold keys that the conversion removes, so it has to delete key by key and
// not drop a whole application.
TEST_F(ConvertSettingsTest, OtherKeysOfTheSameApplicationsStay) {
  Store("UnZIP", "Printer Port", "LPT2");
  Store("ZIP", "Compression", "3");
  ConvertIniValues();
  EXPECT_EQ(StoredText("UnZIP", "Printer Port"), "LPT2");
  EXPECT_EQ(StoredText("ZIP", "Compression"), "3");
}

}  // namespace
