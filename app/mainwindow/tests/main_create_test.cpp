// The program's start-up through the real main window on the headless screen: the window
// loaded from its template with the real dialog procedure and run modally as the program
// runs it, while a second thread looks and acts as a person would. A start with an archive
// made by the real Zip lists its members; a start without one opens nothing; the two fatal
// start-up failures end the run with exit codes 1 and 2.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "testsupport/temp_home.h"
#include "dialogs/main_window_ids.h"
#include "app/globals.h"
#include "app/window_placement.h"
#include "gui/app.h"
#include "gui/frame.h"
#include "gui/thread.h"
#include "mainwindow/main_create.h"
#include "mainwindow/main_events.h"
#include "mainwindow/main_open.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/wait.h"
#include "qlnls_texts.h"

namespace {

using namespace std::chrono_literals;

// Links the open's own object, so the first open is the real one and not a stand-in that
// another part of the library may carry until the program is put together.
[[maybe_unused]] void (*const RealOpen)() = MainOpenWithWindows;

Os2WindowInfo Info(HWND window) {
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.hwnd == window) return w;
  return {};
}

// Waits until the condition holds; false after the limit.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 30s) {
  return testsupport::WaitUntil(condition, limit, 20ms);
}

HWND WaitForFrame(ULONG id) {
  HWND frame = NULLHANDLE;
  WaitFor([&] { return (frame = Os2TestFind(id, 0, "WC_FRAME", nullptr)) != NULLHANDLE; });
  return frame;
}

// Clicks the frame's first push button (the OK of a box or of the error window).
bool PressFirstButton(HWND frame) {
  for (const Os2WindowInfo& w : Os2TestWindows())
    if (w.parent == frame && (w.className == "WC_BUTTON" || w.className == "GUIBUTTON"))
      return Os2TestClick(w.hwnd);
  return false;
}

// The lines of a list box, asked of the list itself.
std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < count; ++i) {
    char text[512] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(SHORT(i), sizeof text), MPFROMP(text));
    lines.emplace_back(text);
  }
  return lines;
}

std::string Text(HWND window) {
  char text[1024] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

class MainStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { programtest::StartRuntimeOnly(); }

  void SetUp() override {
    home_.emplace("quillarn-start");
    root_ = home_->path();
    std::filesystem::create_directories(root_ + "/cfg");
    ::setenv("LIBPATH", root_.c_str(), 1);  // no language library along the library path
    ASSERT_TRUE(home_->Enter());
    Os2ReloadEnvironment();
    AssignProgramDefaults();
    GuiGetApp().exitCode = 0;
    std::string bin;
    ASSERT_TRUE(Os2PathFromHost(QUILLARN_BIN_DIR, bin));
    StartDirectory = "C:\\";
    ProgramDirectory = (bin + "\\").c_str();
  }

  void TearDown() override { home_.reset(); }

  // The threads the start-up left running end once the shut-down has stopped them; their
  // ends reach the main window while it still exists, as they would in the program.
  static void DeliverThreadEnds() {
    for (GuiThreadHandle* handle : {&ThdMainSelectCountHandle, &ThdConnectPipeErrorHandle,
                                    &ThdConnectPipeOutputHandle, &ThdMainOpenSetupHandle,
                                    &GetZipVerDateHandle})
      EXPECT_TRUE(WaitFor(
          [handle] {
            // A thread may be sending to the main window meanwhile: its messages are answered.
            QMSG pending{};
            while (WinPeekMsg(GuiGetApp().anchorBlock, &pending, 0, WM_QUIT + 1, 0xFFFFFFFF,
                              PM_REMOVE))
              WinDispatchMsg(GuiGetApp().anchorBlock, &pending);
            GuiThread* record = handle->record();
            return record == nullptr || !GuiThreadAlive(record);
          },
          20s));
    QMSG message{};
    while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, WM_QUIT + 1, 0xFFFFFFFF, PM_REMOVE))
      WinDispatchMsg(GuiGetApp().anchorBlock, &message);
  }

  // Loads the main window with the arguments and runs it modally as the program does,
  // while person acts from a second thread; the person ends by closing the window unless
  // the run has ended by itself (a fatal start-up failure). Answers the exit code.
  SHORT Run(std::vector<std::string> arguments, const std::function<void()>& person) {
    arguments_ = std::move(arguments);
    arguments_.insert(arguments_.begin(), "Quillarn");
    argv_.clear();
    for (std::string& a : arguments_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    GuiSetArgs(int(arguments_.size()), argv_.data());
    std::atomic<HWND> frame = NULLHANDLE;
    std::atomic<bool> ended = false, personDone = false;
    loaded_ = false;
    std::thread personThread([&] {
      person();
      if (WaitFor([&] { return frame.load() != NULLHANDLE || ended.load(); }) &&
          frame.load() != NULLHANDLE)
        WinPostMsg(frame, WM_CLOSE, MPVOID, MPVOID);
      personDone = true;
    });
    GuiDefineFrame(MainFrame, DLG_MAIN, "Dialog", MainFrameDlgProc, 0);
    if (GuiLoadWindow(MainFrame, GuiDesktop())) {
      GuiGetApp().mainFrame = MainFrame.window;
      frame = MainFrame.window;
      loaded_ = true;
      GuiProcessDialog(MainFrame);
      frame = NULLHANDLE;
      DeliverThreadEnds();
      GuiDestroyWindow(MainFrame);
    }
    ended = true;
    // The person's last click waits until it has been handled, so this thread answers its
    // messages until the person is done. The shut-down's own quit goes with them: the
    // program would end with it, the next run here must not find it.
    EXPECT_TRUE(WaitFor([&] {
      QMSG message{};
      while (WinPeekMsg(GuiGetApp().anchorBlock, &message, 0, 0, 0, PM_REMOVE))
        if (message.msg != WM_QUIT) WinDispatchMsg(GuiGetApp().anchorBlock, &message);
      return personDone.load();
    }));
    personThread.join();
    return GuiGetApp().exitCode;
  }

  // The settings file C:\cfg\q.ini with the host's UnZip (by the name the layer gives
  // it) and the option word.
  static void WriteSettings(ULONG settingsBits) {
    const HINI ini = PrfOpenProfile(GuiGetApp().anchorBlock, "C:\\cfg\\q.ini");
    ASSERT_NE(ini, NULLHANDLE);
    PrfWriteProfileString(ini, "UnZIP", "UnZIP Program Location", "Z:\\usr\\bin\\unzip");
    PrfWriteProfileString(ini, "ZIP", "ZIP Program Location", "Z:\\usr\\bin\\zip");
    PrfWriteProfileString(ini, "Version", "Number", "2.5.0");  // no conversion of older keys
    PrfWriteProfileData(ini, "Settings", "SettingsBits", &settingsBits, sizeof settingsBits);
    PrfCloseProfile(ini);
  }

  static ULONG AutoOpenMask() {
    for (const OptionInfo& option : OptionTable)
      if (option.value == &ProgramSettings::OptAutoOpen) return option.mask;
    return 0;
  }

  HWND MainControl(ULONG id) const { return WinWindowFromID(MainFrame.window, id); }

  bool WorkDirectoryLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(root_))
      if (entry.path().filename().string().starts_with("~ZipWork")) return true;
    return false;
  }

  std::optional<testsupport::TempHome> home_;
  std::string root_;
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  std::atomic<bool> loaded_ = false;  // the main window has been loaded and runs
};

TEST_F(MainStart, WithAnArchiveListsItsMembersAndEndsCleanly) {
  {
    std::ofstream(root_ + "/hello.txt") << "hello, world\n";
    std::ofstream(root_ + "/notes.txt") << "two\nlines\n";
  }
  ASSERT_EQ(std::system(("cd '" + root_ + "' && zip -q pack.zip hello.txt notes.txt").c_str()), 0);

  WriteSettings(DefaultSettingsBits());
  std::vector<std::string> lines;
  const SHORT code = Run({"/INIFILE=C:\\cfg\\q.ini", "pack"}, [&] {
    EXPECT_TRUE(WaitFor([&] {
      lines = ListLines(MainControl(IDC_MAIN_LIST));
      return lines.size() == 2;
    }));
    EXPECT_EQ(Info(MainFrame.window).visible, true);
    // The Zip version, held back for the first listing, is read once the list shows.
    EXPECT_TRUE(WaitFor([&] { return std::string(ZipVersion.value().text()) == "3.0 (Zip)"; }));
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("hello.txt")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("notes.txt")) << lines[1];
  EXPECT_STREQ(ArchiveToOpen.isNothing() ? "" : ArchiveToOpen.text(), "");  // consumed
  EXPECT_STREQ(CurrentArchive.text(), "C:\\pack.zip");
  EXPECT_TRUE(std::filesystem::exists(root_ + "/cfg/q.ini"));
  EXPECT_FALSE(WorkDirectoryLeft());
}

TEST_F(MainStart, WithoutAnArchiveOpensNothingAndShowsTheLanguageTexts) {
  WriteSettings(DefaultSettingsBits() & ~AutoOpenMask());
  const SHORT code = Run({"/INIFILE=C:\\cfg\\q.ini"}, [&] {
    ASSERT_TRUE(WaitFor([&] { return loaded_.load(); }));
    ASSERT_TRUE(Os2TestIdle(20000));
    EXPECT_EQ(Text(MainFrame.window), "Vel Quillarn(TM)");
    struct Expected {
      ULONG id;
      LONG text;
      bool enabled;
    } controls[] = {
        {IDC_MAIN_OPEN, TXT_MAIN_OPEN, true},
        {IDC_MAIN_EXIT, TXT_MAIN_EXIT, true},
        {IDC_MAIN_HELP, TXT_HELP, true},
        {IDC_MAIN_SAVE_SETTINGS, TXT_SAVE_SETTINGS, true},
        {IDC_MAIN_UNZIP, TXT_MAIN_UNZIP, false},
        {IDC_MAIN_SETTINGS, TXT_MAIN_SETTINGS, true},
        {IDC_MAIN_PRODINFO, TXT_MAIN_PRODINFO, true},
        {IDC_MAIN_ARCHIVE_GROUP, TXT_MAIN_ARCHIVE_GROUP, true},
    };
    for (const Expected& c : controls) {
      const Os2WindowInfo w = Info(MainControl(c.id));
      EXPECT_EQ(w.text, WLS(c.text).text()) << c.id;
      EXPECT_EQ(w.enabled, c.enabled) << c.id;
    }
    EXPECT_EQ(ThdMainOpenSetupHandle.record(), nullptr);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ThdMainOpenSetupHandle.record(), nullptr);
  EXPECT_FALSE(WorkDirectoryLeft());
}

// One start of the program per process, as the program runs: "/Z1" or "/Z2" or neither.
struct VersionRun {
  const char* option;
  const char* zipVersion;
};
void PrintTo(const VersionRun& run, std::ostream* out) { *out << '"' << run.option << '"'; }
class MainStartVersions : public MainStart, public ::testing::WithParamInterface<VersionRun> {};

TEST_P(MainStartVersions, ReadsBothArchiversVersionsUnlessZ2LeavesZipUnknown) {
  WriteSettings(DefaultSettingsBits() & ~AutoOpenMask());
  std::vector<std::string> arguments = {"/INIFILE=C:\\cfg\\q.ini"};
  if (*GetParam().option) arguments.push_back(GetParam().option);
  EXPECT_EQ(Run(arguments,
                [&] {
                  ASSERT_TRUE(WaitFor([&] { return loaded_.load(); }));
                  ASSERT_TRUE(Os2TestIdle(20000));
                }),
            0);
  // The run has waited for the version thread's end.
  EXPECT_STREQ(GuiString(UnZipVersion).text(), "6.00 (UnZip)");
  EXPECT_STREQ(ZipVersion.value().text(), GetParam().zipVersion);
}
INSTANTIATE_TEST_SUITE_P(Options, MainStartVersions,
                         ::testing::Values(VersionRun{"", "3.0 (Zip)"},
                                           VersionRun{"/Z1", "3.0 (Zip)"},
                                           VersionRun{"/Z2", "Unk"}),
                         [](const ::testing::TestParamInfo<VersionRun>& run) {
                           return *run.param.option ? std::string(run.param.option + 1)
                                                    : std::string("Plain");
                         });

// The list's columns are drawn in a fixed-pitch font, unless the window's saved place
// brings back a font of the user's own, which the list then takes.
class MainListFont : public MainStart {
 protected:
  // The list's own font and the font it shows, read while the window runs.
  std::pair<std::string, std::string> ListFonts() {
    WriteSettings(DefaultSettingsBits() & ~AutoOpenMask());
    const auto font = [&](ULONG flags) {
      char text[64] = {};
      WinQueryPresParam(MainControl(IDC_MAIN_LIST), PP_FONTNAMESIZE, 0, nullptr, sizeof text,
                        text, flags);
      return std::string(text);
    };
    std::pair<std::string, std::string> fonts;
    EXPECT_EQ(Run({"/INIFILE=C:\\cfg\\q.ini"},
                  [&] {
                    ASSERT_TRUE(WaitFor([&] { return loaded_.load(); }));
                    ASSERT_TRUE(Os2TestIdle(20000));
                    fonts = {font(QPF_NOINHERIT), font(0)};
                  }),
              0);
    return fonts;
  }
};

TEST_F(MainListFont, IsFixedPitchByDefault) {
  const auto [own, shown] = ListFonts();
  EXPECT_EQ(own, "8.System Monospaced");
  EXPECT_EQ(shown, own);
}

TEST_F(MainListFont, IsTheUsersOwnWhenTheSavedWindowBringsOne) {
  // A place saved with the user's font on the window, in the user profile under HOME.
  std::filesystem::create_directories(root_ + "/.config/os2");
  const HWND saved = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 10, 10, 600, 400, NULLHANDLE,
                                     HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(saved, NULLHANDLE);
  ASSERT_TRUE(WinSetPresParam(saved, PP_FONTNAMESIZE, 8, const_cast<char*>("10.Helv")));
  ASSERT_TRUE(WinStoreWindowPos("Quillarn", "Main Window Settings", saved));
  WinDestroyWindow(saved);
  const auto [own, shown] = ListFonts();
  EXPECT_EQ(own, "");
  EXPECT_EQ(shown, "10.Helv");
}

TEST_F(MainStart, NoLanguageLibraryEndsWithItsBoxAndExitCodeOne) {
  ProgramDirectory = "C:\\";  // no library beside the program, none along LIBPATH
  std::string caption, text;
  const SHORT code = Run({"/INIFILE=C:\\cfg\\q.ini", "pack"}, [&] {
    const HWND box = WaitForFrame(5);
    ASSERT_NE(box, NULLHANDLE);
    caption = Text(box);
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.parent == box && w.className == "WC_STATIC" && !w.text.starts_with("#")) text += w.text;
    PressFirstButton(box);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(caption, "DLL Loading Error");
  EXPECT_EQ(text, "Unable to load \"QLNLS.dll\".  This file should be placed in the LibPath.");
  EXPECT_EQ(LanguageModule, 0u);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/cfg/q.ini"));
  EXPECT_FALSE(WorkDirectoryLeft());
}

TEST_F(MainStart, UncreatableSettingsFileEndsWithExitCodeTwoAndOpensNothing) {
  { std::ofstream(root_ + "/hello.txt") << "hello\n"; }
  ASSERT_EQ(std::system(("cd '" + root_ + "' && zip -q pack.zip hello.txt").c_str()), 0);
  std::string path;
  const SHORT code = Run({"/INIFILE=C:\\missing\\q.ini", "pack"}, [&] {
    const HWND dialog = WaitForFrame(3217);
    ASSERT_NE(dialog, NULLHANDLE);
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.parent == dialog && w.text == "C:\\missing\\q.ini") path = w.text;
    PressFirstButton(dialog);
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(path, "C:\\missing\\q.ini");
  EXPECT_EQ(ThdMainOpenSetupHandle.record(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/missing"));
  EXPECT_FALSE(WorkDirectoryLeft());
}

}  // namespace
