// The standard file dialog for a frame on the headless screen, driven from a second
// thread as a person would: a name picked from the list or typed answers its full name,
// any other way out answers Nothing.
#include "gui/file_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "gui/app.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/temp_home.h"

namespace {

std::optional<testsupport::TempHome> home;
std::filesystem::path root;

class FileDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home.emplace("file-dialog", "D:=@");
    root = home->path();
    home->Put("packs/first.zip", "x");
    ::setenv("PM_SCREEN", "headless", 1);
    GuiAppInit("FileDialog", "File dialog test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
  }
  static void TearDownTestSuite() { home.reset(); }

  // Runs the dialog on this thread while drive acts on it from another.
  static GuiString Run(ULONG flags, const GuiString& initial,
                       const std::function<void(HWND)>& drive) {
    std::thread person([&drive] {
      const HWND dialog = Os2TestWait(DID_FILE_DIALOG, 0, "WC_FRAME", nullptr, 20000);
      ASSERT_NE(dialog, NULLHANDLE);
      Os2TestIdle(20000);
      drive(dialog);
    });
    GuiString chosen = GuiFileDialog(GuiDesktop(), flags, FDS_CENTER, "Open an archive", initial);
    person.join();
    return chosen;
  }

  static std::string Title(HWND dialog) {
    char text[100] = {};
    WinQueryWindowText(dialog, sizeof text, text);
    return text;
  }

  static void TypeName(HWND dialog, const char* name) {
    const HWND field = WinWindowFromID(dialog, DID_FILENAME_ED);
    WinSetWindowText(field, "");
    Os2TestClick(field);
    Os2TestType(name);
    Os2TestKey("Enter");
  }
};

TEST_F(FileDialog, AChosenNameAnswersItsFullName) {
  const struct {
    ULONG flags;
    const char* typed;
    const char* full;
  } cases[] = {
      {FDS_OPEN_DIALOG, "first.zip", "D:\\packs\\first.zip"},
      {FDS_SAVEAS_DIALOG, "copy.zip", "D:\\packs\\copy.zip"},  // need not exist yet
  };
  for (const auto& c : cases) {
    const GuiString chosen = Run(c.flags, "D:\\packs\\*.zip", [&](HWND dialog) {
      EXPECT_EQ(Title(dialog), "Open an archive");
      TypeName(dialog, c.typed);
    });
    EXPECT_STREQ(chosen.text(), c.full) << c.typed;
  }
}

TEST_F(FileDialog, CancelAndEscAnswerNothing) {
  const std::function<void(HWND)> waysOut[] = {
      [](HWND dialog) { Os2TestClick(WinWindowFromID(dialog, DID_CANCEL)); },
      [](HWND) { Os2TestKey("Esc"); },
  };
  for (const auto& wayOut : waysOut) {
    const GuiString chosen = Run(FDS_OPEN_DIALOG, GuiString(), wayOut);
    EXPECT_TRUE(chosen.isNothing());
  }
}

}  // namespace
