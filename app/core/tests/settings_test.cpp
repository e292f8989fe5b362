// The settings file: the profile routines, the reading at start-up and the writing at exit,
// checked against what the layer's profile calls find in the file.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/trace_log.h"
#include "gui/dir.h"
#include "tests/settings_fixture.h"

namespace {

// A directory of this test program's own at the front of PATH, set before anything reads the
// environment; the programs a test puts there are found along PATH.
struct PathDirectoryHolder {
  // The directory member is initialised before this body runs, so its path is ready to go in front
  // of PATH. An unset PATH counts as empty text.
  PathDirectoryHolder() {
    const char* path = getenv("PATH");
    setenv("PATH", (directory.path() + ":" + (path ? path : "")).c_str(), 1);
  }
  testsupport::TempDir directory{"quillarn-path"};
};
// Built during static initialisation, before main runs the tests. The reference below must stay
// after it, since objects in one source file are initialised in order of definition.
const PathDirectoryHolder PathHolder;
const std::string& PathDirectory = PathHolder.directory.path();

TEST_F(SettingsTest, QueryAnswersTheStoredTextOrError) {
  Store("App", "Empty", "");
  Store("App", "Text", " keeps blanks ");
  Store("App", "Long", std::string(5000, 'x').c_str());
  EXPECT_STREQ(szPrfQueryProfileString(IniHandle, "App", "Empty").text(), "");
  EXPECT_STREQ(szPrfQueryProfileString(IniHandle, "App", "Text").text(), " keeps blanks ");
  // A text longer than 4095 characters comes back cut to that length, not as an error: 5000
  // stored, 4095 answered.
  EXPECT_EQ(std::string(szPrfQueryProfileString(IniHandle, "App", "Long").text()),
            std::string(4095, 'x'));
  // A missing key or application answers "ERROR:", which sets it apart from a key stored with an
  // empty text.
  EXPECT_STREQ(szPrfQueryProfileString(IniHandle, "App", "Missing").text(), "ERROR:");
  EXPECT_STREQ(szPrfQueryProfileString(IniHandle, "NoApp", "Text").text(), "ERROR:");
  EXPECT_STREQ(CurrentRoutine.value().text(), "");
}

TEST_F(SettingsTest, WriteStoresDeletesAndRefusesHandleZero) {
  EXPECT_STREQ(szPrfWriteProfileString(IniHandle, "App", "Key", "value ").text(), "");
  EXPECT_EQ(StoredText("App", "Key"), "value ");
  // An absent text deletes the key, where an empty one would be stored as a value. Success answers
  // "" in both uses.
  EXPECT_STREQ(szPrfWriteProfileString(IniHandle, "App", "Key", GuiNothing()).text(), "");
  EXPECT_EQ(StoredText("App", "Key"), std::nullopt);

  // Handle 0 would reach the user profile: nothing is written there.
  setenv("USER_INI", Host("user.ini").c_str(), 1);
  EXPECT_STREQ(szPrfWriteProfileString(NULLHANDLE, "App", "Key", "x").text(), "ERROR:");
  IniHandle = NULLHANDLE;
  // WriteSettingsWord takes no handle and works on IniHandle, which is why the global is 0 for
  // this call.
  WriteSettingsWord();
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "Key", &size));
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "Settings", "SettingsBits", &size));
  OpenIni();
}

// The stored length must equal size times count. "Four" passes as 4x1 and as 2x2, while three or
// eight bytes are refused for a request of four: nothing is padded or cut. A zero size or count
// and an absent key also give -1.
TEST_F(SettingsTest, QueryProfileBinaryNeedsTheExactSize) {
  ASSERT_TRUE(PrfWriteProfileData(IniHandle, "B", "Four", "\x01\x02\x03\x04", 4));
  ASSERT_TRUE(PrfWriteProfileData(IniHandle, "B", "Three", "\x01\x02\x03", 3));
  ASSERT_TRUE(PrfWriteProfileData(IniHandle, "B", "Eight", "\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  const struct {
    GuiString key;
    USHORT size, count;
    LONG result;
  } cases[] = {
      {"Four", 4, 1, 0},     {"Four", 2, 2, 0},  {"Three", 4, 1, -1}, {"Eight", 4, 1, -1},
      {"Missing", 4, 1, -1}, {"Four", 0, 1, -1}, {"Four", 4, 0, -1},  {GuiNothing(), 4, 1, -1},
  };
  for (const auto& c : cases) {
    // Eight bytes of room, enough for the longest stored value.
    ULONG buffer[2] = {0, 0};
    EXPECT_EQ(QueryProfileBinary(IniHandle, "B", c.key, buffer, c.size, c.count), c.result)
        << (c.key.isNothing() ? "Nothing" : c.key.text()) << " " << c.size << "x" << c.count;
    if (c.result == 0) {
      // The bytes 01 02 03 04 read as a little-endian number give 0x04030201.
      EXPECT_EQ(buffer[0], 0x04030201u);
    }
  }
}

TEST_F(SettingsTest, GetIniValuesSetsEveryOptionFromTheWord) {
  // The words cover all options off, all bits on, the defaults and a sparse mix. In 0x12 the bits
  // 0x10 and 0x2 are set, so UnZipOverwrite becomes 0x2, UnZipUseZipLocation 0x10 and
  // UnZipRespectPath 0. A stored 0 is a valid word that turns the options off, unlike a missing
  // one.
  for (ULONG word : {0x00000000u, 0xFFFFFFFFu, 0x260869EFu, 0x00000012u}) {
    ResetDefaults();
    StoreWord(word);
    GetIniValues();
    // The word is kept whole, including bits that no option in the table owns, such as 0x8000 in
    // 0xFFFFFFFF.
    EXPECT_EQ(SettingsBits, word);
    EXPECT_EQ(LoadedSettingsBits, word);
    for (const OptionInfo& option : OptionTable)
      EXPECT_EQ(CommittedSettings.*option.value, word & option.mask) << std::hex << option.mask;
    EXPECT_EQ(UnZipRespectPath, word & 0x1);
    EXPECT_EQ(UnZipOverwrite, word & 0x2);
    EXPECT_EQ(UnZipUseZipLocation, word & 0x10);
  }
  EXPECT_STREQ(CurrentRoutine.value().text(), "");
}

TEST_F(SettingsTest, GetIniValuesKeepsTheDefaultsWithoutAUsableWord) {
  // The first round has no word at all, the second one of eight bytes. Reading just the first four
  // of those would give 0 and switch the options off, so a wrong length must count as missing.
  for (bool eightBytes : {false, true}) {
    ResetDefaults();
    // Cleared first, so the values found below must have been set by GetIniValues.
    UnZipRespectPath = UnZipOverwrite = 0;
    if (eightBytes) {
      ASSERT_TRUE(
          PrfWriteProfileData(IniHandle, "Settings", "SettingsBits", "\0\0\0\0\0\0\0\0", 8));
    }
    GetIniValues();
    EXPECT_EQ(SettingsBits, 0u);
    EXPECT_EQ(LoadedSettingsBits, 0u);  // so the exit writes the word
    EXPECT_EQ(CommittedSettings.OptRespectPath, 0x1u);
    EXPECT_EQ(CommittedSettings.OptDisplayProgress, 0x20000000u);
    // The extraction window's choices start from the options' defaults, not from 0.
    EXPECT_EQ(UnZipRespectPath, 0x1u);
    EXPECT_EQ(UnZipOverwrite, 0x2u);
    EXPECT_EQ(UnZipUseZipLocation, 0u);
  }
}

TEST_F(SettingsTest, ANewFileGetsTheVersionAndTheConvertedWord) {
  MainInit1();
  EXPECT_STREQ(CurrentProcedure.value().text(), "MainInit1");
  EXPECT_EQ(StoredText("Version", "Number"), "2.5.0");
  // The conversion gives the lower half of the default word, 0x69EF, and none of the upper bits of
  // 0x260869EF.
  EXPECT_EQ(StoredWord(), 0x000069EFu);
  EXPECT_STREQ(WorkDirectory.text(), "C:\\~ZipWork.1");
  EXPECT_TRUE(HostExists("~ZipWork.1"));
  EXPECT_STREQ(WorkLocation.text(), "C:");
  EXPECT_EQ(StoredText("ZIP", "Work Location"), std::nullopt);  // a missing key is not written
}

TEST_F(SettingsTest, TheVersionChoosesBetweenReadingAndConverting) {
  // A version that reads as a number above zero, blanks around it allowed, leads to plain reading.
  // Text without a number, "0" and an empty value lead to the conversion.
  const struct {
    const char* version;
    bool converts;
  } cases[] = {{"2.0.1", false}, {"2.5.0", false}, {" 1.9 ", false},
               {"abc", true},    {"0", true},      {"", true}};
  for (const auto& c : cases) {
    // Each case needs a new file, because MainInit1 rewrites the version and a conversion removes
    // the old text keys.
    CloseIni();
    std::filesystem::remove(Host("Quillarn.ini"));
    OpenIni();
    ResetDefaults();
    Store("Version", "Number", c.version);
    StoreWord(0x00000003u);
    Store("ZIP", "Grow", "Yes");
    MainInit1();
    EXPECT_EQ(StoredText("Version", "Number"), "2.5.0") << c.version;
    // The conversion takes over the old text key and deletes it; plain reading leaves it where it
    // is.
    EXPECT_EQ(StoredText("ZIP", "Grow").has_value(), !c.converts) << c.version;
    // When converting, the stored 0x3 is ignored and "Yes" for Grow adds 0x20000 to 0x69EF, giving
    // 0x269EF. When reading, the stored word stands and the Grow key has no effect.
    EXPECT_EQ(StoredWord(), c.converts ? 0x000069EFu | 0x20000u : 0x3u) << c.version;
    EXPECT_EQ(CommittedSettings.OptGrow, c.converts ? 0x20000u : 0u) << c.version;
  }
}

TEST_F(SettingsTest, AStoredWorkLocationIsUsedOnlyWhenItsDriveCanBeMadeCurrent) {
  // A usable location is trimmed in memory but stays untrimmed in the file. An unusable or blank
  // one falls back to C:, and that is written over the key. The test never creates D:\work, so the
  // drive alone decides.
  const struct {
    const char* stored;
    const char* location;
    const char* rewritten;  // the key afterwards
    const char* directory;
  } cases[] = {
      {" D:\\work ", "D:\\work", " D:\\work ", "D:\\work\\~ZipWork.1"},
      {"Q:\\Temp", "C:", "C:", "C:\\~ZipWork.1"},
      {"   ", "C:", "C:", "C:\\~ZipWork.2"},  // .1 is the previous case's
  };
  for (const auto& c : cases) {
    ResetDefaults();
    // MainInit1 makes the location's drive current, so the first case leaves D: behind and the
    // next must start from C: again.
    ASSERT_EQ(GuiChDrive("C:"), 0);
    Store("Version", "Number", "2.5.0");
    Store("ZIP", "Work Location", c.stored);
    MainInit1();
    EXPECT_STREQ(WorkLocation.text(), c.location) << c.stored;
    EXPECT_EQ(StoredText("ZIP", "Work Location"), c.rewritten) << c.stored;
    EXPECT_STREQ(WorkDirectory.text(), c.directory) << c.stored;
    EXPECT_STREQ(GuiCurDrive().text(), c.location[0] == 'D' ? "D:" : "C:") << c.stored;
  }
}

// Follows one file through three stages: programs found in the program directory, a stored
// location that wins over the search, and an empty program directory.
TEST_F(SettingsTest, ProgramLocationsAreSearchedWhenTheKeyHoldsNothing) {
  Store("Version", "Number", "2.5.0");
  Store("UnZIP", "UnZIP Program Location", "   ");
  ProgramDirectory = "C:\\prog\\";
  MakeHostFile("prog/UnZip.exe");
  MakeHostFile("prog/UnZipSFX.exe");
  MainInit1();
  EXPECT_STREQ(CommittedSettings.UnZipProgram.text(), "C:\\prog\\UnZip.exe");
  EXPECT_STREQ(CommittedSettings.UnZipSfxProgram.text(), "C:\\prog\\UnZipSFX.exe");
  EXPECT_EQ(StoredText("UnZIP", "UnZIP Program Location"), "   ");  // found, not written

  MakeHostFile("prog/UnZip32.exe");  // preferred over UnZip.exe
  // Drive X: is not mapped here, yet the path is taken, trimmed: a stored location is not checked
  // for existence.
  Store("UnZIP", "UnZipSFX Program Location", " X:\\sfx.exe ");
  MainInit1();
  EXPECT_STREQ(CommittedSettings.UnZipProgram.text(), "C:\\prog\\UnZip32.exe");
  EXPECT_STREQ(CommittedSettings.UnZipSfxProgram.text(), "X:\\sfx.exe");

  ResetDefaults();  // nothing in the program directory: the built-in names, or PATH's
  ProgramDirectory = "C:\\empty\\";
  Store("UnZIP", "UnZIP Program Location", "");
  // Without this the X: path from the stage before would still be stored and no search would take
  // place.
  Store("UnZIP", "UnZipSFX Program Location", "");
  MainInit1();
  MainInit2();
  EXPECT_STREQ(CommittedSettings.UnZipProgram.text(), "UnZip.exe");
  // The host's self-extractor stub, where PATH holds one, is found by its full name.
  char found[CCHMAXPATH] = "UnZipSFX.exe";
  // The buffer already holds the plain name, so it stays the expected value when the search finds
  // nothing.
  DosSearchPath(SEARCH_ENVIRONMENT, "PATH", "UnZipSFX.exe", reinterpret_cast<PBYTE>(found),
                sizeof found);
  EXPECT_STREQ(CommittedSettings.UnZipSfxProgram.text(), found);
  EXPECT_STREQ(CommittedSettings.ZipProgram.text(), "Zip.exe");
}

TEST_F(SettingsTest, ProgramsFoundAlongPathKeepTheirPlainOrFullName) {
  // With an empty path the files below would be created in the host's root directory.
  ASSERT_FALSE(PathDirectory.empty());
  const char* names[] = {"UnZip32.exe", "UnZipSFX.exe", "Zip.exe"};
  // Empty files are enough, since the search looks for names and runs nothing.
  for (const char* name : names) std::fclose(std::fopen((PathDirectory + "/" + name).c_str(), "w"));
  MainInit1();
  MainInit2();
  // Removed before the checks, so that a failed assertion cannot leave them on PATH for other
  // tests.
  for (const char* name : names) std::remove((PathDirectory + "/" + name).c_str());
  EXPECT_STREQ(CommittedSettings.UnZipProgram.text(), "UnZip32.exe");
  EXPECT_STREQ(CommittedSettings.ZipProgram.text(), "Zip.exe");
  std::string sfx;
  // UnZip32.exe and Zip.exe keep their plain names, but the self-extractor stub gets its full
  // path, so the host path is turned into the drive form for comparison.
  ASSERT_TRUE(Os2PathFromHost(PathDirectory + "/UnZipSFX.exe", sfx));
  EXPECT_EQ(CommittedSettings.UnZipSfxProgram.text(), sfx);
}

// The settings file is empty here, so each value expected below is what a missing key gives.
// ViewProgramParams shows that the defaults are trimmed too: it starts as one blank and ends as
// "".
TEST_F(SettingsTest, MainInit2ReadsEveryKeyWithItsDefault) {
  MainInit2();
  EXPECT_STREQ(CurrentProcedure.value().text(), "MainInit2");
  const ProgramSettings& s = CommittedSettings;
  const struct {
    const GuiString& value;
    const char* expected;
  } cases[] = {
      {s.ZipProgram, "Zip.exe"},
      {s.DefaultOutputPath, "C:\\QLOutput"},
      {LastOutputPath, "C:\\QLOutput"},
      {s.DefaultZipSort, "NameDatePath"},
      {s.PrinterPort, "LPT1"},
      {s.ViewProgram, "E.exe"},
      {s.ViewProgramParams, ""},
      {s.ScanProgram, ""},
      {s.ScanProgramParams, ""},
      {s.ScanProgramReportFile, ""},
      {s.Compression, "9"},
      {s.DefaultReplaceFiles, "Replace"},
      {UnZipReplaceMode, "Replace"},
      {s.ZipReplace, "Replace"},
      {s.WebBrowser, ""},
      {OutputPathHistoryText, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.value.text(), c.expected);
  EXPECT_EQ(s.MinimumOkUnZipError, 2);
  EXPECT_EQ(s.MinimumOkTestError, 1);
  EXPECT_EQ(OutputPathHistoryCount, 0);
}

TEST_F(SettingsTest, MainInit2TakesStoredValuesTrimmed) {
  const struct {
    const char* app;
    const char* key;
    const char* stored;
    // A reference, because the table is built before MainInit2 runs and must show the values set
    // afterwards. Two rows watch LastOutputPath and UnZipReplaceMode, the working values that
    // start from a stored default.
    const GuiString& value;
    const char* expected;
  } cases[] = {
      {"ZIP", "ZIP Program Location", " C:\\z\\zip.exe ", CommittedSettings.ZipProgram,
       "C:\\z\\zip.exe"},
      {"UnZIP", "Default Output Path", " D:\\out ", LastOutputPath, "D:\\out"},
      {"UnZIP", "Default Zip Sort", "DateName", CommittedSettings.DefaultZipSort, "DateName"},
      {"UnZIP", "Printer Port", "LPT2 ", CommittedSettings.PrinterPort, "LPT2"},
      {"UnZIP", "UnZIP View Program", "view", CommittedSettings.ViewProgram, "view"},
      {"UnZIP", "UnZIP View Program Start Params", " -r ", CommittedSettings.ViewProgramParams,
       "-r"},
      {"Scan", "Scan Program", "scan", CommittedSettings.ScanProgram, "scan"},
      {"Scan", "Scan Program Params", "-a $$$", CommittedSettings.ScanProgramParams, "-a $$$"},
      {"Scan", "Scan Program Report File", "r.txt", CommittedSettings.ScanProgramReportFile,
       "r.txt"},
      {"ZIP", "Compression", "5", CommittedSettings.Compression, "5"},
      {"UnZIP", "Default Replace Files", "Freshen", UnZipReplaceMode, "Freshen"},
      {"ZIP", "Replace", "Update", CommittedSettings.ZipReplace, "Update"},
      {"Internet", "Web Browser", "browser", CommittedSettings.WebBrowser, "browser"},
  };
  for (const auto& c : cases) Store(c.app, c.key, c.stored);
  MainInit2();
  for (const auto& c : cases) EXPECT_STREQ(c.value.text(), c.expected) << c.key;
}

TEST_F(SettingsTest, ThresholdsAreReadAsNumbers) {
  const struct {
    // Text that is no number counts as 0, and so does a key stored empty, which therefore does not
    // bring back the default. A fraction is cut: "2.7" gives 2.
    const char* stored;
    SHORT value;
  } cases[] = {{" 1 ", 1}, {"0", 0}, {"x", 0}, {"", 0}, {"2.7", 2}};
  for (const auto& c : cases) {
    Store("UnZIP", "Minimum OK UnZip Error", c.stored);
    Store("UnZIP", "Minimum OK Test Error", c.stored);
    MainInit2();
    EXPECT_EQ(CommittedSettings.MinimumOkUnZipError, c.value) << c.stored;
    EXPECT_EQ(CommittedSettings.MinimumOkTestError, c.value) << c.stored;
  }
}

// A number that a 16-bit word cannot hold, or one outside 0 to 2, keeps the default, and
// the trace log tells which key held what.
TEST_F(SettingsTest, ThresholdsOutsideTheirRangeKeepTheDefault) {
  // 65538 is 65536 + 2 and would become a valid 2 if cut to 16 bits, so the range must be checked
  // before the value is narrowed.
  for (const char* stored : {"99999999999999999999", "-5", "3", "65538", " -1 "}) {
    // Brings back 2 and 1 for each round, so a value let through earlier cannot hide a later
    // result.
    ResetDefaults();
    LogEnabled = 1;
    LogOpen("C:\\debug.log");
    Store("UnZIP", "Minimum OK UnZip Error", stored);
    Store("UnZIP", "Minimum OK Test Error", stored);
    MainInit2();
    LogEnabled = 0;
    EXPECT_EQ(CommittedSettings.MinimumOkUnZipError, 2) << stored;
    EXPECT_EQ(CommittedSettings.MinimumOkTestError, 1) << stored;
    std::ifstream in(Host("debug.log"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The log quotes the value after trimming, so " -1 " appears there as "-1".
    const std::string shown = GuiTrim(stored).text();
    EXPECT_NE(log.find("Minimum OK UnZip Error " + shown + " lies outside 0 to 2: 2 is kept"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Minimum OK Test Error " + shown + " lies outside 0 to 2: 1 is kept"),
              std::string::npos)
        << log;
  }
}

TEST_F(SettingsTest, OutputPathHistoryIsSplitAtTheMarks) {
  // Blanks are trimmed from the text as a whole before it is split. At most ten entries are taken,
  // so 11 and 12 are dropped. Two marks in a row give an empty entry, but a mark at the end adds
  // none.
  const struct {
    const char* stored;
    std::vector<std::string> entries;
  } cases[] = {
      {" C:\\a> D:\\b >C:\\c ", {"C:\\a", " D:\\b ", "C:\\c"}},  // inner entries untrimmed
      {"1>2>3>4>5>6>7>8>9>10>11>12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"  ", {}},
      {"x>>y>", {"x", "", "y"}},
  };
  for (const auto& c : cases) {
    Store("UnZIP", "Output Path History", c.stored);
    MainInit2();
    // Stops the test on a wrong count, before the loop compares slots that were not filled.
    ASSERT_EQ(OutputPathHistoryCount, SHORT(c.entries.size())) << c.stored;
    // Entries start at slot 1, so entry i of the expected list sits in slot i + 1.
    for (size_t i = 0; i < c.entries.size(); ++i)
      EXPECT_EQ(OutputPathHistory[i + 1].text(), c.entries[i]) << c.stored;
    // The trimmed text is remembered in full, including entries beyond the tenth.
    EXPECT_EQ(LoadedOutputPathHistory, GuiTrim(c.stored));
  }
}

// The exit's writing, with the file closed as it is between reads and writes.
class ExitSettingsTest : public SettingsTest {
 protected:
  // Runs both readings in the program's order, which sets the loaded values that the exit compares
  // with, then closes the file. WriteExitSettings has to open it again through IniFilePath.
  void ReadAndClose() {
    MainInit1();
    MainInit2();
    CloseIni();
  }
};

TEST_F(ExitSettingsTest, NothingChangedWritesNothing) {
  Store("Version", "Number", "2.5.0");
  StoreWord(0x260869EFu);
  Store("UnZIP", "Output Path History", "C:\\a>C:\\b");
  ReadAndClose();
  // Another writer changes the file meanwhile: an unchanged exit must not overwrite it.
  HINI other = PrfOpenProfile(NULLHANDLE, IniFilePath.text());
  ULONG word = 0x1;
  ASSERT_TRUE(PrfWriteProfileData(other, "Settings", "SettingsBits", &word, 4));
  ASSERT_TRUE(PrfWriteProfileString(other, "UnZIP", "Output Path History", "other"));
  PrfCloseProfile(other);

  WriteExitSettings();
  // The exit leaves no open handle behind in the global.
  EXPECT_EQ(IniHandle, NULLHANDLE);
  EXPECT_EQ(StoredWord(), 0x1u);
  EXPECT_EQ(StoredText("UnZIP", "Output Path History"), "other");
}

TEST_F(ExitSettingsTest, ChangedSettingsAreWrittenByteExact) {
  Store("Version", "Number", "2.5.0");
  StoreWord(0x260869EFu);
  Store("UnZIP", "Output Path History", "C:\\a");
  ReadAndClose();
  CommittedSettings.OptGrow = 0x20000;
  CommittedSettings.OptRespectPath = 0;
  // Slot 1 already holds C:\a from the reading, so the new entry goes into slot 2 and the count
  // must rise with it.
  OutputPathHistory[2] = "D:\\with blank ";
  OutputPathHistoryCount = 2;
  WriteExitSettings();
  // 0x260869EF with 0x20000 added and 0x1 taken away is 0x260A69EE, stored with the lowest byte
  // first.
  EXPECT_EQ(Stored("Settings", "SettingsBits"), std::string("\xEE\x69\x0A\x26", 4));
  // Four characters, the mark, fourteen characters including the final blank, and the closing NUL
  // make 20 bytes. The blank at the end is written as it stands.
  EXPECT_EQ(Stored("UnZIP", "Output Path History"), std::string("C:\\a>D:\\with blank \0", 20));
}

TEST_F(ExitSettingsTest, AnEmptyHistoryIsNeverWritten) {
  Store("Version", "Number", "2.5.0");
  Store("UnZIP", "Output Path History", "C:\\a>C:\\b");
  ReadAndClose();
  // The loaded text had two entries, so this counts as a change, and still the stored history
  // survives.
  OutputPathHistoryCount = 0;
  WriteExitSettings();
  EXPECT_EQ(StoredText("UnZIP", "Output Path History"), "C:\\a>C:\\b");
  EXPECT_EQ(StoredWord(), 0x260869EFu);  // the word was missing at start-up: written in full
}

TEST_F(ExitSettingsTest, AFileThatCannotBeOpenedGetsNothing) {
  ReadAndClose();
  // Points the user profile at a file in the test's directory, so a write that went astray through
  // handle 0 would be found there.
  setenv("USER_INI", Host("user.ini").c_str(), 1);
  // Drive Q: is not mapped, so opening this file fails.
  IniFilePath = "Q:\\Quillarn.ini";
  // Both the word and the history are changed, so the exit has something to write and only the
  // failed opening holds it back.
  CommittedSettings.OptGrow = 0x20000;
  OutputPathHistory[1] = "C:\\x";
  OutputPathHistoryCount = 1;
  WriteExitSettings();
  EXPECT_EQ(IniHandle, NULLHANDLE);
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "Settings", "SettingsBits", &size));
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "UnZIP", "Output Path History", &size));
}

}  // namespace
