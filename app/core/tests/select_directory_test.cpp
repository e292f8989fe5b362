// The directory chooser on the headless screen over a temporary tree mapped as drive D:,
// driven as a person would from a second thread: the directory part rearranged, the
// field showing the selected directory, OK answering the field as it stands, and every
// way out other than OK answering "".
#include "app/select_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/globals.h"
#include "gui/app.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/temp_home.h"

namespace {

std::optional<testsupport::TempHome> home;
std::filesystem::path root;

class DirectoryChooser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home.emplace("choose-dir", "D:=@");
    root = home->path();
    std::filesystem::create_directories(root / "alpha" / "inner");
    std::filesystem::create_directories(root / "beta");
    ::setenv("PM_SCREEN", "headless", 1);
    AssignProgramDefaults();
    GuiAppInit("Quillarn", "Quillarn test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
  }
  static void TearDownTestSuite() { home.reset(); }

  // Runs the chooser on this thread while drive acts on its dialog from another.
  static GuiString Run(const char* initial, const std::function<void(HWND)>& drive) {
    std::thread person([&drive] {
      const HWND dialog = Os2TestWait(DID_FILE_DIALOG, 0, "WC_FRAME", nullptr, 20000);
      ASSERT_NE(dialog, NULLHANDLE);
      Os2TestIdle(20000);
      drive(dialog);
    });
    GuiString chosen =
        SelectDirectoryDialog(GuiDesktop(), GuiString("Pick the output"), GuiString(initial));
    person.join();
    return chosen;
  }

  static Os2WindowInfo Info(HWND dialog, ULONG id) {
    const HWND item = id == 0 ? dialog : WinWindowFromID(dialog, id);
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.hwnd == item) return w;
    return {};
  }

  static std::string Field(HWND dialog) {
    char text[CCHMAXPATH] = {};
    WinQueryDlgItemText(dialog, DID_FILENAME_ED, sizeof text, text);
    return text;
  }

  // Selects the directory list's item that reads name once trimmed.
  static void SelectListed(HWND dialog, const std::string& name) {
    const Os2WindowInfo list = Info(dialog, DID_DIRECTORY_LB);
    for (size_t i = 0; i < list.items.size(); ++i) {
      if (list.items[i].substr(list.items[i].find_first_not_of(' ')) == name) {
        ASSERT_TRUE(Os2TestSelect(list.hwnd, {LONG(i)}));
        Os2TestIdle(20000);
        return;
      }
    }
    ADD_FAILURE() << "no directory " << name;
  }
};

TEST_F(DirectoryChooser, ShowsOnlyTheDirectoryPartAndAnswersTheSelectedDirectory) {
  const GuiString chosen = Run("D:\\alpha\\*", [](HWND dialog) {
    EXPECT_EQ(Info(dialog, 0).text, "Pick the output");
    for (ULONG hidden : {DID_FILES_LB, DID_FILES_TXT, DID_FILTER_CB, DID_FILTER_TXT})
      EXPECT_FALSE(Info(dialog, hidden).visible) << hidden;
    const Os2WindowInfo field = Info(dialog, DID_FILENAME_ED);
    const Os2WindowInfo list = Info(dialog, DID_DIRECTORY_LB);
    const Os2WindowInfo ok = Info(dialog, DID_OK);
    EXPECT_TRUE(list.visible);
    EXPECT_TRUE(Info(dialog, DID_DRIVE_CB).visible);
    EXPECT_EQ(ok.x, field.x);
    EXPECT_EQ(list.x, field.x);
    EXPECT_EQ(list.x + list.cx, field.x + field.cx);
    EXPECT_GT(list.y, ok.y + ok.cy);
    EXPECT_EQ(Field(dialog), "D:\\alpha\\");

    // A directory shows without its final backslash, the drive root with it.
    struct Step {
      const char* item;
      const char* field;
    } steps[] = {{"inner", "D:\\alpha\\inner"}, {"D:\\", "D:\\"}, {"beta", "D:\\beta"}};
    for (const Step& step : steps) {
      SelectListed(dialog, step.item);
      EXPECT_EQ(Field(dialog), step.field) << step.item;
    }
    Os2TestClick(WinWindowFromID(dialog, DID_OK));
  });
  EXPECT_STREQ(chosen.text(), "D:\\beta");
}

TEST_F(DirectoryChooser, OkAnswersATypedDirectoryThatDoesNotExistUnchanged) {
  // Longer than an entry field holds by default, so the field's limit must be raised.
  const std::string typed = "D:\\beta\\output of the next unpacking run";
  const GuiString chosen = Run("D:\\beta\\*", [&typed](HWND dialog) {
    const HWND field = WinWindowFromID(dialog, DID_FILENAME_ED);
    WinSetWindowText(field, "");
    Os2TestClick(field);
    Os2TestType(typed.c_str());
    Os2TestKey("Enter");
  });
  EXPECT_EQ(chosen.text(), typed);
  EXPECT_FALSE(std::filesystem::exists(root / "beta" / "output of the next unpacking run"));
}

TEST_F(DirectoryChooser, EveryOtherWayOutAnswersEmpty) {
  const std::function<void(HWND)> waysOut[] = {
      [](HWND dialog) { Os2TestClick(WinWindowFromID(dialog, DID_CANCEL)); },
      [](HWND) { Os2TestKey("Esc"); },
      [](HWND dialog) { WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID); },
  };
  for (const auto& wayOut : waysOut) {
    const GuiString chosen = Run("D:\\alpha", [&wayOut](HWND dialog) {
      SelectListed(dialog, "inner");
      wayOut(dialog);
    });
    EXPECT_STREQ(chosen.text(), "");
  }
}

}  // namespace
