// The Settings window as a user meets it: the built program driven through pmctl on the
// memory screen, every page changed, with Default and Undo, the settings file read back
// key for key after the window closed and after the program ended, and a restart that
// shows the values again.
#include <sys/stat.h>

#include <cairo.h>

#include <cstring>
#include <fstream>

#include "testsupport/private_xvfb.h"
#include "settings_session.h"

using namespace settings_test;

namespace {

class SettingsEndToEnd : public SettingsSession {};

// Each page: its controls changed, Default and Undo, then the changes the commit must keep.
TEST_F(SettingsEndToEnd, EveryPageCommitsExactlyItsChangedKeysAndARestartShowsThem) {
  SeedSettings();
  Start({});
  const Profile before = ReadProfile(IniName());
  OpenSettings();
  ASSERT_NO_FATAL_FAILURE(Screenshot("general"));

  // General page: Lumora and the save box act on the main window at once; Hide buttons
  // waits for the close.
  Click(kGeneral, 3012);
  EXPECT_EQ(Checked(kGeneral, 3012), "0");
  EXPECT_TRUE(WaitUntil([&] { return Checked(kMain, 3012) == "0"; }));
  Click(kGeneral, 3204);
  EXPECT_TRUE(WaitUntil([&] { return Checked(kMain, 3025) == "1"; }));
  Click(kGeneral, 3208);
  EXPECT_EQ(Field(kMain, 3001, "visible"), "true");
  Click(kGeneral, 3211);  // Display progress: Default and Undo leave it alone
  Click(kGeneral, 3147);  // Default
  EXPECT_EQ(Checked(kGeneral, 3012), "1");
  EXPECT_TRUE(WaitUntil([&] { return Checked(kMain, 3012) == "1"; }));
  EXPECT_EQ(Checked(kGeneral, 3204), "0");
  EXPECT_TRUE(WaitUntil([&] { return Checked(kMain, 3025) == "0"; }));
  EXPECT_EQ(Checked(kGeneral, 3208), "0");
  EXPECT_EQ(Checked(kGeneral, 3211), "0");
  Click(kGeneral, 3210);  // AutoScan, then Undo takes it back
  Click(kGeneral, 3146);
  EXPECT_EQ(Checked(kGeneral, 3210), "0");
  EXPECT_EQ(Checked(kGeneral, 3211), "0");
  Click(kGeneral, 3202);  // kept: LaserJet 2-up on, minimize off
  Click(kGeneral, 3079);

  // UnZip page: Never is refused while Freshen is checked.
  TurnTo(kUnZipPage);
  ASSERT_NO_FATAL_FAILURE(Screenshot("unzip"));
  Click(kUnZipPage, 3041);
  Click(kUnZipPage, 3042);
  ASSERT_EQ(Pmctl({"wait", "--frame", "5", "--timeout", "10"}).code, 0) << Output();
  ASSERT_NO_FATAL_FAILURE(Screenshot("freshen-never"));
  Key("Enter");
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(5); }));
  EXPECT_EQ(Checked(kUnZipPage, 3042), "0");
  Click(kUnZipPage, 3151);
  Click(kUnZipPage, 3147);
  EXPECT_EQ(Checked(kUnZipPage, 3041), "0");
  EXPECT_EQ(Checked(kUnZipPage, 3151), "0");
  EXPECT_EQ(Checked(kUnZipPage, 3152), "1");
  Click(kUnZipPage, 3037);
  Click(kUnZipPage, 3146);
  EXPECT_EQ(Checked(kUnZipPage, 3037), "0");
  Click(kUnZipPage, 3040);  // kept: Update, threshold 1
  Click(kUnZipPage, 3151);

  // Zip page: the selected-dir box follows Store path; the compression spins.
  TurnTo(kZipPage);
  ASSERT_NO_FATAL_FAILURE(Screenshot("zip"));
  Click(kZipPage, 3214);
  EXPECT_EQ(Field(kZipPage, 3216, "enabled"), "false");
  Click(kZipPage, 3147);
  EXPECT_EQ(Checked(kZipPage, 3214), "1");
  EXPECT_EQ(Field(kZipPage, 3216, "enabled"), "true");
  Click(kZipPage, 3215);
  Key("Down");
  EXPECT_TRUE(WaitUntil([&] { return Text(kZipPage, 3215) == "8"; })) << Text(kZipPage, 3215);
  Click(kZipPage, 3146);
  EXPECT_TRUE(WaitUntil([&] { return Text(kZipPage, 3215) == "9"; }));
  Click(kZipPage, 3215);
  Key("Down");
  Key("Down");
  EXPECT_TRUE(WaitUntil([&] { return Text(kZipPage, 3215) == "7"; }));
  Click(kZipPage, 3041);  // kept: Freshen, compression 7

  // CheckOut page.
  TurnTo(kCheckOutPage);
  ASSERT_NO_FATAL_FAILURE(Screenshot("checkout"));
  Click(kCheckOutPage, 3179);
  Click(kCheckOutPage, 3150);
  Click(kCheckOutPage, 3147);
  for (auto [id, on] : {std::pair{3177, "1"}, {3178, "1"}, {3179, "0"}, {3180, "0"},
                        {3181, "1"}, {3182, "0"}, {3150, "0"}, {3151, "1"}})
    EXPECT_EQ(Checked(kCheckOutPage, id), on) << id;
  Click(kCheckOutPage, 3180);
  Click(kCheckOutPage, 3146);
  EXPECT_EQ(Checked(kCheckOutPage, 3180), "0");
  Click(kCheckOutPage, 3182);  // kept: Exit, threshold 2
  Click(kCheckOutPage, 3152);

  // Paths page: a root loses its backslash; the output path is taken trimmed.
  TurnTo(kPathsPage);
  ASSERT_NO_FATAL_FAILURE(Screenshot("paths"));
  Retype(kPathsPage, 3161, "E:\\old");
  Click(kPathsPage, 3147);
  EXPECT_EQ(Text(kPathsPage, 3161), "");
  EXPECT_EQ(Text(kPathsPage, 3156), "Z:\\QLOutput");
  Click(kPathsPage, 3146);
  Retype(kPathsPage, 3155, "Z:\\archives");
  Retype(kPathsPage, 3156, "  Z:\\out  ");
  Retype(kPathsPage, 3161, "C:\\");

  // Programs page: a PKWARE name and a missing program are reported as typed.
  TurnTo(kProgramsPage);
  ASSERT_NO_FATAL_FAILURE(Screenshot("programs"));
  Retype(kProgramsPage, 3164, "C:\\TOOLS\\pkzip25.exe");
  EXPECT_TRUE(WaitUntil([&] {
    return Text(kProgramsPage, 3172) == "A PKWARE program: its own parameters are used";
  })) << Text(kProgramsPage, 3172);
  Retype(kProgramsPage, 3164, "zip");
  EXPECT_TRUE(WaitUntil([&] { return Text(kProgramsPage, 3172) == ""; }));
  Retype(kProgramsPage, 3166, "no-such-unzip");
  EXPECT_TRUE(WaitUntil([&] {
    return Text(kProgramsPage, 3172) == "The UnZip program was not found";
  }));
  Retype(kProgramsPage, 3166, "/usr/bin/unzip");
  Click(kProgramsPage, 3171);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3220", "--timeout", "10"}).code, 0) << Output();
  ASSERT_NO_FATAL_FAILURE(Screenshot("custom"));
  Type("-r");
  Click(3220, 1);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(3220); }));
  Click(kProgramsPage, 3164);  // the UnZip entry hands its text over as it loses the focus

  CloseSettings();
  // The hidden-buttons box was set back by Default: the layout stays.
  EXPECT_EQ(Field(kMain, 3001, "visible"), "true");

  Profile expected = before;
  expected["UnZIP"]["Default Replace Files"] = "Update";
  expected["UnZIP"]["Minimum OK UnZip Error"] = "1";
  expected["UnZIP"]["Minimum OK Test Error"] = "2";
  expected["UnZIP"]["Default .ZIP File Location"] = "Z:\\archives ";
  expected["UnZIP"]["Default Output Path"] = "Z:\\out ";
  expected["UnZIP"]["Zip File Repository After Unzipping"] = "C: ";
  expected["UnZIP"]["UnZIP Program Location"] = "/usr/bin/unzip";
  expected["UnZIP"]["UnZIP View Program Start Params"] = "-r";
  expected["ZIP"]["ZIP Program Location"] = "zip";
  expected["ZIP"]["Replace"] = "Freshen";
  expected["ZIP"]["Compression"] = "7";
  EXPECT_EQ(ReadProfile(IniName()), expected);

  // The option word reaches the file at the end of the program.
  ExitProgram();
  const ULONG laserJet = 0x200, minimize = 0x80, exit = 0x400000, progress = 0x20000000;
  expected["Settings"]["SettingsBits"] = Bits((kStartBits | laserJet | exit) & ~(minimize | progress));
  EXPECT_EQ(ReadProfile(IniName()), expected);

  // A restart shows every value again.
  program_.reset();
  Start({});
  OpenSettings();
  EXPECT_EQ(Checked(kGeneral, 3202), "1");
  EXPECT_EQ(Checked(kGeneral, 3079), "0");
  TurnTo(kUnZipPage);
  EXPECT_EQ(Checked(kUnZipPage, 3040), "1");
  EXPECT_EQ(Checked(kUnZipPage, 3151), "1");
  TurnTo(kZipPage);
  EXPECT_EQ(Checked(kZipPage, 3041), "1");
  EXPECT_EQ(Text(kZipPage, 3215), "7");
  TurnTo(kCheckOutPage);
  EXPECT_EQ(Checked(kCheckOutPage, 3182), "1");
  EXPECT_EQ(Checked(kCheckOutPage, 3152), "1");
  TurnTo(kPathsPage);
  EXPECT_EQ(Text(kPathsPage, 3155), "Z:\\archives");
  EXPECT_EQ(Text(kPathsPage, 3156), "Z:\\out");
  EXPECT_EQ(Text(kPathsPage, 3161), "C:");
  TurnTo(kProgramsPage);
  EXPECT_EQ(Text(kProgramsPage, 3164), "zip");
  EXPECT_EQ(Text(kProgramsPage, 3166), "/usr/bin/unzip");
  CloseSettings();
  // Nothing changed this time: the file stays as it was.
  EXPECT_EQ(ReadProfile(IniName()), expected);
}

// After a restart the windows that start from the settings show them: the main window's
// mirrored box, the extraction window's choices and the add window's compression and mode.
TEST_F(SettingsEndToEnd, TheWindowsThatUseTheSettingsShowThemAfterARestart) {
  SeedSettings();
  std::filesystem::create_directories(home() / "tree");
  std::ofstream(home() / "tree" / "a.txt") << "a";
  ASSERT_EQ(pmctl_test::RunProgram({"/usr/bin/zip", "-q", "-j", (home() / "small.zip").string(),
                                    (home() / "tree" / "a.txt").string()},
                                   pmctl_test::Environment({}))
                .code,
            0);
  Start({});
  OpenSettings();
  Click(kGeneral, 3012);  // Lumora off
  TurnTo(kUnZipPage);
  Click(kUnZipPage, 3042);  // Never overwrite, then Update, which clears it
  Click(kUnZipPage, 3040);
  EXPECT_EQ(Checked(kUnZipPage, 3042), "0");
  Click(kUnZipPage, 3148);  // Respect the stored paths: off
  TurnTo(kZipPage);
  Click(kZipPage, 3041);  // Freshen
  Click(kZipPage, 3215);
  Key("Down");
  Key("Down");
  ASSERT_TRUE(WaitUntil([&] { return Text(kZipPage, 3215) == "7"; }));
  CloseSettings();
  ExitProgram();

  program_.reset();
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(home());
  Start({"C:\\small.zip"});
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(1 bytes in 1 files/dirs)", 30)) << Output();
  EXPECT_EQ(Checked(kMain, 3012), "0");
  Click(kMain, 3001);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3032", "--timeout", "20"}).code, 0) << Output();
  EXPECT_EQ(Checked(3032, 3040), "1");
  EXPECT_EQ(Checked(3032, 3041), "0");
  EXPECT_EQ(Checked(3032, 3042), "0");
  EXPECT_EQ(Checked(3032, 3039), "0");
  Click(3032, 2);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(3032); }));
  Click(kMain, 3018);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3094", "--timeout", "20"}).code, 0) << Output();
  EXPECT_EQ(Checked(3094, 3041), "1");
  Click(3094, 3099);
  Do({"select", "3099", "1", "--frame", "3094"});
  Key("Enter");
  Click(3094, 3055);
  // Compression 7 and Freshen in the add request of the directory.
  EXPECT_TRUE(WaitUntil([&] { return Field(3094, 3097, "items") == "[\"* <qf7r  C:\\\\tree\"]"; }))
      << Field(3094, 3097, "items");
  Click(3094, 2);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(3094); }));
}

// The notebook's tabs turn its pages by mouse as by keyboard; the hidden-buttons option
// takes effect when the window closes, and the programs page reports the scanner kind.
TEST_F(SettingsEndToEnd, TabsTurnByMouseHideButtonsActsAtCloseAndScannersAreRecognised) {
  SeedSettings();
  for (const char* name : {"IBMAVSP2.EXE", "IBMAVDR.EXE"}) {
    std::ofstream(dir_ / name) << "";
  }
  Start({});
  OpenSettings();
  const auto book = Control(kSettings, 3143);
  ASSERT_TRUE(book.has_value());
  const int width = std::stoi(book->at("cx")), height = std::stoi(book->at("cy"));
  // The major tabs stand down the right, the minor tabs of the first section along the foot.
  Do({"click", "3143", "--frame", std::to_string(kSettings), "--at",
      std::to_string(width - 50) + "," + std::to_string(height - 8 - 32 - 15)});
  EXPECT_TRUE(WaitUntil([&] { return FrameShows(kPathsPage); }));
  Do({"click", "3143", "--frame", std::to_string(kSettings), "--at",
      std::to_string(width - 50) + "," + std::to_string(height - 8 - 15)});
  EXPECT_TRUE(WaitUntil([&] { return FrameShows(kGeneral); }));
  Do({"click", "3143", "--frame", std::to_string(kSettings), "--at", "166,15"});
  EXPECT_TRUE(WaitUntil([&] { return FrameShows(kZipPage); }));

  TurnTo(kProgramsPage);
  const struct {
    std::string name;
    std::string status;
    const char* customScan;
  } scanners[] = {
      {DrivePath(dir_ / "IBMAVSP2.EXE"), "Recognised: scanner of the second kind, version 3.x+",
       "true"},
      {DrivePath(dir_ / "IBMAVDR.EXE"),
       "This program of the second kind cannot scan from the command line: choose its "
       "command-line scanner",
       "false"},
      {DrivePath(dir_ / "OS2SCAN.EXE"), "The virus scan program was not found.", "false"},
      {DrivePath("/usr/bin/clamscan"), "Recognised: ClamAV scanner", "true"},
      {"", "The virus scan program was not found.", "false"},
  };
  for (const auto& s : scanners) {
    SCOPED_TRACE(s.name);
    Retype(kProgramsPage, 3170, s.name);
    EXPECT_TRUE(WaitUntil([&] { return Text(kProgramsPage, 3172) == s.status; }))
        << Text(kProgramsPage, 3172);
    EXPECT_EQ(Field(kProgramsPage, 3175, "enabled"), s.customScan);
  }

  // A recognised scanner's parameters and report file.
  Retype(kProgramsPage, 3170, DrivePath(dir_ / "IBMAVSP2.EXE"));
  Click(kProgramsPage, 3175);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3234", "--timeout", "10"}).code, 0) << Output();
  ASSERT_NO_FATAL_FAILURE(Screenshot("custom-scan"));
  Type(" -r $$$ ");
  Click(3234, 3237);
  Type("C:\\scan.log");
  Click(3234, 1);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(3234); }));

  TurnTo(kGeneral);
  Click(kGeneral, 3208);
  EXPECT_EQ(Field(kMain, 3001, "visible"), "true");
  CloseSettings();
  const Profile saved = ReadProfile(IniName());
  ASSERT_TRUE(saved.count("Scan"));
  EXPECT_EQ(saved.at("Scan"), (std::map<std::string, std::string>{
                                  {"Scan Program", DrivePath(dir_ / "IBMAVSP2.EXE")},
                                  {"Scan Program Params", "-r $$$"},
                                  {"Scan Program Report File", "C:\\scan.log"}}));
  EXPECT_TRUE(WaitUntil([&] { return Field(kMain, 3001, "visible") != "true"; }))
      << "the buttons are hidden";
  // The pop-up menu's key still opens the window; the option off shows them again.
  OpenSettings("Alt+G");
  Click(kGeneral, 3208);
  CloseSettings();
  EXPECT_TRUE(WaitUntil([&] { return Field(kMain, 3001, "visible") == "true"; }));
}

// The programs page checks a view program with its switches only up to the first "/" as
// it is typed, and whole when it is left; Default and Undo set all eight program values,
// the parameters the page does not show among them.
TEST_F(SettingsEndToEnd, ProgramsPageChecksTheViewProgramAndUndoesItsDefault) {
  std::ofstream(dir_ / "viewer") << "";
  chmod((dir_ / "viewer").c_str(), 0755);
  const std::string viewer = DrivePath(dir_ / "viewer");
  SeedSettings(kStartBits, {{"UnZIP", "UnZIP View Program", viewer},
                            {"UnZIP", "UnZIP View Program Start Params", "-r"},
                            {"Scan", "Scan Program", "clamscan"},
                            {"Scan", "Scan Program Params", "--quiet"}});
  Start({});
  const Profile before = ReadProfile(IniName());
  OpenSettings();
  TurnTo(kProgramsPage);
  Retype(kProgramsPage, 3168, viewer + " /R");
  EXPECT_TRUE(WaitUntil([&] { return Text(kProgramsPage, 3172) == ""; }))
      << Text(kProgramsPage, 3172);
  Click(kProgramsPage, 3164);  // leaving: the whole text is checked
  EXPECT_TRUE(WaitUntil([&] {
    return Text(kProgramsPage, 3172) == "The view program was not found";
  })) << Text(kProgramsPage, 3172);
  Click(kProgramsPage, 3147);  // Default
  for (auto [id, text] : {std::pair{3164, "Zip.exe"}, {3166, "UnZip.exe"}, {3173, "UnZipSFX.exe"},
                          {3168, "E.exe"}, {3170, ""}})
    EXPECT_EQ(Text(kProgramsPage, id), text) << id;
  Click(kProgramsPage, 3171);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3220", "--timeout", "10"}).code, 0) << Output();
  EXPECT_EQ(Text(3220, 3222), " ");
  Click(3220, 1);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(3220); }));
  Click(kProgramsPage, 3146);  // Undo
  EXPECT_EQ(Text(kProgramsPage, 3168), viewer);
  EXPECT_EQ(Text(kProgramsPage, 3170), "clamscan");
  Click(kProgramsPage, 3171);
  ASSERT_EQ(Pmctl({"wait", "--frame", "3220", "--timeout", "10"}).code, 0) << Output();
  EXPECT_EQ(Text(3220, 3222), "-r");
  Click(3220, 1);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(3220); }));
  CloseSettings();
  EXPECT_EQ(ReadProfile(IniName()), before);
}

// Every box of every page reaches its own option: each clicked once, the option word at
// the program's end holds exactly those options turned over, and no text key is written.
TEST_F(SettingsEndToEnd, EveryBoxTurnsOverItsOwnOption) {
  SeedSettings();
  Start({});
  const Profile before = ReadProfile(IniName());
  OpenSettings();
  const struct {
    int page;
    int id;
    ULONG mask;
  } boxes[] = {
      {kGeneral, 3079, 0x80},         {kGeneral, 3203, 0x8},          {kGeneral, 3012, 0x100},
      {kGeneral, 3202, 0x200},        {kGeneral, 3206, 0x20},         {kGeneral, 3207, 0x800},
      {kGeneral, 3204, 0x400},        {kGeneral, 3211, 0x20000000},   {kGeneral, 3209, 0x8000000},
      {kGeneral, 3210, 0x10000000},   {kUnZipPage, 3148, 0x1},        {kUnZipPage, 3042, 0x2},
      {kUnZipPage, 3043, 0x4},        {kUnZipPage, 3037, 0x40000000}, {kUnZipPage, 3038, 0x1000000},
      {kZipPage, 3216, 0x1000},       {kZipPage, 3214, 0x2000},       {kZipPage, 3213, 0x4000},
      {kZipPage, 3110, 0x10000},      {kZipPage, 3112, 0x20000},      {kZipPage, 3111, 0x40000},
      {kCheckOutPage, 3177, 0x2000000}, {kCheckOutPage, 3178, 0x80000},
      {kCheckOutPage, 3179, 0x100000}, {kCheckOutPage, 3180, 0x200000},
      {kCheckOutPage, 3181, 0x4000000}, {kCheckOutPage, 3182, 0x400000},
      {kPathsPage, 3157, 0x10},
  };
  ULONG expected = kStartBits;
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.id);
    TurnTo(box.page);
    const std::string was = Checked(box.page, box.id);
    Click(box.page, box.id);
    EXPECT_NE(Checked(box.page, box.id), was);
    expected ^= box.mask;
  }
  // Extract next to the archive clears the subfolder choice of the UnZip page.
  TurnTo(kUnZipPage);
  EXPECT_EQ(Checked(kUnZipPage, 3038), "0");
  expected &= ~0x1000000UL;
  // The extended-selection box switches the main list's style, which the word keeps too.
  expected &= ~0x40UL;
  CloseSettings();
  EXPECT_EQ(ReadProfile(IniName()), before);
  ExitProgram();
  Profile after = before;
  after["Settings"]["SettingsBits"] = Bits(expected);
  EXPECT_EQ(ReadProfile(IniName()), after);
}

// Each page's Help shows its own panel of the program's help file.
TEST_F(SettingsEndToEnd, EveryPageHelpShowsItsPanel) {
  SeedSettings();
  Start({});
  OpenSettings();
  const std::pair<int, const char*> pages[] = {
      {kGeneral, "General page"}, {kUnZipPage, "UnZip page"},  {kZipPage, "Zip page"},
      {kCheckOutPage, "CheckOut page"}, {kPathsPage, "Paths page"}, {kProgramsPage, "Programs page"}};
  for (const auto& [page, title] : pages) {
    SCOPED_TRACE(title);
    TurnTo(page);
    Click(page, 3026);
    EXPECT_EQ(Pmctl({"wait", "--class", "Os2HelpPanel", "--text", title, "--timeout", "10"}).code,
              0);
    Key("Esc");
    ASSERT_TRUE(WaitUntil([&] { return FrameShows(page); }));
  }
  CloseSettings();
}

// Under an X server the notebook shows and turns as on the memory screen.
TEST_F(SettingsEndToEnd, TheNotebookWorksUnderAnXServer) {
  if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = std::make_unique<PrivateXvfb>();
  ASSERT_FALSE(x->display().empty()) << "Xvfb did not start";
  SeedSettings();
  Start({}, x->display());
  OpenSettings();
  TurnTo(kProgramsPage);
  ASSERT_NO_FATAL_FAILURE(Screenshot("programs-x11"));
  TurnTo(kUnZipPage);
  Click(kUnZipPage, 3151);
  CloseSettings();
  EXPECT_EQ(ReadProfile(IniName())["UnZIP"]["Minimum OK UnZip Error"], "1");
  program_.reset();  // the program ends before its X server
}

// The Custom button turns red when the view program changes while start parameters for the
// old one are set: typing compares without regard to case, leaving the entry exactly.
TEST_F(SettingsEndToEnd, CustomTurnsRedWhenTheViewProgramChangesUnderItsParameters) {
  SeedSettings(kStartBits, {{"UnZIP", "UnZIP View Program", "E.exe"},
                            {"UnZIP", "UnZIP View Program Start Params", "-r"}});
  Start({});
  OpenSettings();
  TurnTo(kProgramsPage);
  // The colour of the screen a few points inside the button's left edge.
  const auto buttonRed = [&] {
    const auto button = Control(kProgramsPage, 3171);
    if (!button) return false;
    const std::filesystem::path shot = dir_ / "custom-mark.png";
    if (Pmctl({"screenshot", shot.string()}).code != 0) return false;
    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) return false;
    const int height = cairo_image_surface_get_height(png);
    const int x = std::stoi(button->at("x")) + 4;
    const int y = height - std::stoi(button->at("y")) - std::stoi(button->at("cy")) / 2;
    cairo_surface_flush(png);
    const auto* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + 4 * x, 4);
    cairo_surface_destroy(png);
    return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 60 && (pixel & 0xFF) < 60;
  };
  EXPECT_FALSE(buttonRed());
  // Only the first letter is typed over: E.exe becomes e.exe in one change.
  Click(kProgramsPage, 3168);
  Key("Home");
  Key("Shift+Right");
  Type("e");
  ASSERT_TRUE(WaitUntil([&] { return Text(kProgramsPage, 3168) == "e.exe"; }));
  EXPECT_FALSE(buttonRed()) << "typing ignores the letter case";
  Click(kProgramsPage, 3164);
  EXPECT_TRUE(WaitUntil(buttonRed)) << "leaving compares exactly";
  CloseSettings();
}

// An entry that takes its value when it loses the focus hands it over when the window
// closes with the focus still in it.
TEST_F(SettingsEndToEnd, AnEntryStillFocusedAtTheCloseIsCommitted) {
  SeedSettings();
  Start({});
  const Profile before = ReadProfile(IniName());
  OpenSettings();
  TurnTo(kPathsPage);
  Retype(kPathsPage, 3159, "C:\\work\\");
  CloseSettings();
  Profile expected = before;
  expected["ZIP"]["Work Location"] = "C:\\work\\ ";
  EXPECT_EQ(ReadProfile(IniName()), expected);
}

// Filling an entry from the program is a change as typing is, setting a box is no click:
// a stored repository of a drive root is taken as "E:" at once and so rewritten at the
// close, while boxes shown checked together (Freshen and Never) raise no refusal.
TEST_F(SettingsEndToEnd, FilledEntriesReportTheirChangeAndSetBoxesNoClick) {
  const ULONG overwrite = 0x2;
  SeedSettings(kStartBits & ~overwrite,
               {{"UnZIP", "Zip File Repository After Unzipping", "E:\\ "},
                {"UnZIP", "Default Replace Files", "Freshen"}});
  Start({});
  Profile expected = ReadProfile(IniName());
  OpenSettings("Alt+G");
  TurnTo(kUnZipPage);
  EXPECT_EQ(Checked(kUnZipPage, 3041), "1");
  EXPECT_EQ(Checked(kUnZipPage, 3042), "1");
  EXPECT_FALSE(FrameShows(5));
  TurnTo(kPathsPage);
  EXPECT_EQ(Text(kPathsPage, 3161), "E:\\");
  CloseSettings();
  expected["UnZIP"]["Zip File Repository After Unzipping"] = "E: ";
  EXPECT_EQ(ReadProfile(IniName()), expected);
}

// A settings file that cannot be written is reported when the window closes, and no
// settings file is made anywhere else: the settings changed hold for the run only.
TEST_F(SettingsEndToEnd, ASettingsFileThatCannotBeWrittenIsReportedAndNothingIsWrittenElsewhere) {
  const std::filesystem::path folder = dir_ / "settings";
  std::filesystem::create_directories(folder);
  const std::filesystem::path ini = folder / "Quillarn.ini";
  struct Case {
    const char* name;
    std::function<void()> spoil;
    bool fileStays;
  };
  const Case cases[] = {
      {"read-only file", [&] { ASSERT_EQ(chmod(ini.c_str(), 0444), 0); }, true},
      {"folder gone", [&] { std::filesystem::remove_all(folder); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(folder);
    {
      const HINI handle = PrfOpenProfile(0, DrivePath(ini).c_str());
      ASSERT_NE(handle, NULLHANDLE);
      const ULONG bits = kStartBits;
      PrfWriteProfileString(handle, "Version", "Number", "2.5.0");
      PrfWriteProfileData(handle, "Settings", "SettingsBits", &bits, 4);
      PrfCloseProfile(handle);
    }
    const Profile before = ReadProfile(DrivePath(ini));
    Start({"/INIFILE=" + DrivePath(ini)});
    OpenSettings();
    TurnTo(kCheckOutPage);
    Click(kCheckOutPage, 3150);
    c.spoil();
    CloseSettings();
    ASSERT_EQ(Pmctl({"wait", "--frame", "5", "--timeout", "10"}).code, 0) << Output();
    EXPECT_TRUE(BoxSays("could not be written")) << Output();
    EXPECT_TRUE(BoxSays(DrivePath(ini)));
    Key("Enter");
    ASSERT_TRUE(WaitUntil([&] { return !FrameShows(5); }));
    // The run goes on with the change.
    OpenSettings();
    TurnTo(kCheckOutPage);
    EXPECT_EQ(Checked(kCheckOutPage, 3150), "1");
    CloseSettings();
    EXPECT_FALSE(FrameShows(5)) << "nothing changed, nothing to report";
    EXPECT_EQ(std::filesystem::exists(ini), c.fileStays);
    if (c.fileStays) {
      EXPECT_EQ(ReadProfile(DrivePath(ini)), before);
    }
    EXPECT_FALSE(std::filesystem::exists(folder) && !c.fileStays);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_FALSE(std::filesystem::exists(home() / ".config" / "Quillarn"));
    program_.reset();
    std::filesystem::remove_all(folder);
  }
}

// The reset button forgets every saved window place in the user profile, the place of the
// main window without buttons too, and changes no option.
TEST_F(SettingsEndToEnd, ResetForgetsEverySavedWindowPlace) {
  SeedSettings();
  const std::vector<std::string> keys = {
      "Add Comments Window Settings", "Add Window Settings",      "CheckOut Window Settings",
      "Comments Window Settings",     "Delete Window Settings",   "Main Window Settings",
      "Print Window Settings",        "Product Info Window Settings",
      "Progress Window Settings",     "Report Window Settings",   "Search Window Settings",
      "UnZip Window Settings",        "Main Hide Buttons Settings"};
  std::filesystem::create_directories(userProfile().parent_path());
  {
    const HINI user = PrfOpenProfile(0, DrivePath(userProfile()).c_str());
    ASSERT_NE(user, NULLHANDLE);
    PrfWriteProfileString(user, "Quillarn", "Other Key", "kept");
    PrfCloseProfile(user);
  }
  Start({});
  // The places as the program stores them, written while it runs.
  {
    const HINI user = PrfOpenProfile(0, DrivePath(userProfile()).c_str());
    ASSERT_NE(user, NULLHANDLE);
    for (const std::string& key : keys)
      if (key != "Main Window Settings")
        PrfWriteProfileString(user, "Quillarn", key.c_str(), "10 10 0 0");
    PrfCloseProfile(user);
  }
  OpenSettings();
  Click(kGeneral, 3205);
  EXPECT_EQ(Checked(kGeneral, 3204), "0");
  EXPECT_EQ(Checked(kMain, 3025), "0");
  CloseSettings();
  const Profile user = ReadProfile(DrivePath(userProfile()));
  ASSERT_TRUE(user.count("Quillarn"));
  for (const std::string& key : keys) EXPECT_EQ(user.at("Quillarn").count(key), 0u) << key;
  EXPECT_EQ(user.at("Quillarn").at("Other Key"), "kept");
  EXPECT_EQ(Field(kMain, 3001, "visible"), "true");
}

// A user without privileges, whose program folder is read-only: the settings go to the
// user's own settings file, and the notebook writes its changes there.
TEST_F(SettingsEndToEnd, AnUnprivilegedUserKeepsChangedSettingsInTheirOwnFile) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
  ASSERT_TRUE(user);
  ASSERT_EQ(chmod(programDir().c_str(), 0555), 0);
  const std::filesystem::path ini = user->home() / ".config" / "Quillarn" / "Quillarn.ini";
  Spawn({});
  ASSERT_EQ(Pmctl({"wait", "--frame", "3000", "--timeout", "30"}).code, 0) << Output();
  // The first start asks for an archive (AutoOpen); the user cancels.
  ASSERT_EQ(Pmctl({"wait", "--class", "WC_FRAME", "--text", "Open Archive", "--timeout", "20"}).code, 0)
      << Output();
  Key("Esc");
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, 3009, "enabled") == "true"; }));
  OpenSettings();
  TurnTo(kUnZipPage);
  Click(kUnZipPage, 3150);
  CloseSettings();
  EXPECT_FALSE(FrameShows(5)) << "the user's own file takes the change";
  pmctlRunAs_.clear();
  const Profile saved = ReadProfile(DrivePath(ini));
  ASSERT_TRUE(saved.count("UnZIP")) << Output();
  EXPECT_EQ(saved.at("UnZIP").at("Minimum OK UnZip Error"), "0");
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
  ASSERT_EQ(chmod(programDir().c_str(), 0755), 0);
}

}  // namespace
