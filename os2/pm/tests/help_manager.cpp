// Help instances: what WinCreateHelpInstance reports for a library or table it cannot
// have, the HM_ messages that show panels, and the windows an instance answers for.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "help_fixture.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace {

using namespace helptest;
namespace fs = std::filesystem;

// The layer reads the environment once, so the HELP path (drive D:, which the test that
// uses it maps to a directory of its own) is set before any test runs.
const int kHelpPath = ::setenv("HELP", "D:\\", 1);

fs::path ProgramDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A temporary directory that is drive D: for the test.
class TempDrive {
 public:
  TempDrive() { testsupport::SetHome(dir_.path(), "D:=" + dir_.path()); }
  fs::path dir() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_{"help_manager"};
};

TEST(HelpInstance, CreationReportsWhatItCannotHave) {
  TempDrive drive;
  std::ofstream(drive.dir() / "BROKEN.HLP") << "not a help library";
  const struct {
    const char* library;
    PHELPTABLE table;
    ULONG code;
  } cases[] = {
      {"NOSUCH.HLP", HELP_TABLE_RESOURCE(HELP_TABLE), HMERR_OPEN_LIB_FILE},
      {"D:\\BROKEN.HLP", HELP_TABLE_RESOURCE(HELP_TABLE), HMERR_INVALID_LIB_FILE},
      {"HELPTEST.HLP", HELP_TABLE_RESOURCE(4999), HMERR_HELPTABLE_UNDEFINE},
      {"HELPTEST.HLP NOSUCH.HLP", nullptr, HMERR_OPEN_LIB_FILE},
  };
  for (const auto& c : cases) {
    SessionSetup setup;
    setup.library = c.library;
    setup.table = c.table;
    setup.dialog = 0;
    HelpSession session(setup);
    EXPECT_EQ(session.instance(), NULLHANDLE) << c.library;
    EXPECT_EQ(session.returnCode(), c.code) << c.library;
  }
  EXPECT_EQ(WinCreateHelpInstance(NULLHANDLE, nullptr), NULLHANDLE);
  HELPINIT noQueue{};
  EXPECT_EQ(WinCreateHelpInstance(NULLHANDLE, &noQueue), NULLHANDLE);
  EXPECT_NE(noQueue.ulReturnCode, 0u);
}

TEST(HelpInstance, DisplaysPanelsByIdAndName) {
  HelpSession session;
  ASSERT_NE(session.instance(), NULLHANDLE) << session.returnCode();
  EXPECT_EQ(session.Display(PANEL_FIRST), 0u);
  EXPECT_TRUE(WaitForPanel("First button"));
  EXPECT_NE(Os2TestFind(0, 0, "WC_FRAME", "Test Help Window"), NULLHANDLE);
  EXPECT_EQ(session.Send(HM_DISPLAY_HELP, MPFROMP("LONG"), MPFROMSHORT(HM_PANELNAME)), 0u);
  EXPECT_TRUE(WaitForPanel("Long panel"));
  // A new title reaches the window that shows.
  session.Send(HM_SET_HELP_WINDOW_TITLE, MPFROMP("Renamed"));
  EXPECT_NE(Os2TestFind(0, 0, "WC_FRAME", "Renamed"), NULLHANDLE);
  session.Send(HM_DISMISS_WINDOW);
  EXPECT_EQ(ShownPanel(), NULLHANDLE);
}

TEST(HelpInstance, MissingPanelIsReportedToTheApplication) {
  HelpSession session;
  EXPECT_EQ(session.Display(999), HMERR_PANEL_NOT_FOUND);
  EXPECT_EQ(session.Send(HM_DISPLAY_HELP, MPFROMP("nosuch"), MPFROMSHORT(HM_PANELNAME)),
            HMERR_PANEL_NOT_FOUND);
  const auto notices = DialogSide::Get().Take();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].msg, ULONG(HM_ERROR));
  EXPECT_EQ(notices[0].mp1, HMERR_PANEL_NOT_FOUND);
  EXPECT_EQ(ShownPanel(), NULLHANDLE);
}

TEST(HelpInstance, ExtendedGeneralAndKeysHelp) {
  HelpSession session;
  session.Send(HM_SET_ACTIVE_WINDOW, MPFROMHWND(session.dialog()), MPFROMHWND(session.dialog()));
  EXPECT_EQ(session.Send(HM_EXT_HELP), 0u);
  EXPECT_TRUE(WaitForPanel("Test dialog"));
  session.Display(PANEL_LONG);
  EXPECT_TRUE(WaitForPanel("Long panel"));
  EXPECT_EQ(session.Display(0), 0u);  // general help: the active window's extended help
  EXPECT_TRUE(WaitForPanel("Test dialog"));
  // Keys help asks the program for its panel.
  DialogSide::Get().keysPanel = PANEL_FIRST;
  EXPECT_EQ(session.Send(HM_KEYS_HELP), 0u);
  EXPECT_TRUE(WaitForPanel("First button"));
  EXPECT_TRUE(DialogSide::Get().Saw(HM_QUERY_KEYS_HELP));
  // A program that shows the keys help itself answers 0: nothing more happens.
  DialogSide::Get().keysPanel = 0;
  EXPECT_EQ(session.Send(HM_KEYS_HELP), 0u);
  EXPECT_EQ(ShownTitle(), "First button");
}

TEST(HelpInstance, AnswersForTheWindowsItIsAssociatedWith) {
  HelpSession session;
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const HWND owned = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 1, 1, session.dialog(),
                                     HWND_TOP, 1, nullptr, nullptr);
  EXPECT_EQ(WinQueryHelpInstance(session.dialog()), session.instance());
  EXPECT_EQ(WinQueryHelpInstance(session.item(IDC_FIRST)), session.instance());  // a child
  EXPECT_EQ(WinQueryHelpInstance(owned), session.instance());                    // an owned window
  EXPECT_FALSE(WinAssociateHelpInstance(owned, session.dialog()));               // not an instance
  EXPECT_FALSE(WinAssociateHelpInstance(session.instance(), HWND(0x8FFFFFFF)));
  EXPECT_FALSE(WinDestroyHelpInstance(owned));
  EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, session.dialog()));
  EXPECT_EQ(WinQueryHelpInstance(owned), NULLHANDLE);
  EXPECT_TRUE(WinAssociateHelpInstance(session.instance(), session.dialog()));
  WinDestroyWindow(owned);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

TEST(HelpInstance, LibraryFoundAlongHelpPathAndKeptWhenAnotherFails) {
  TempDrive drive;
  fs::copy_file(ProgramDir() / "HELPTEST.HLP", drive.dir() / "ALONG.HLP");
  SessionSetup setup;
  setup.library = "ALONG.HLP";
  HelpSession session(setup);
  ASSERT_NE(session.instance(), NULLHANDLE) << session.returnCode();
  EXPECT_EQ(session.Send(HM_SET_HELP_LIBRARY_NAME, MPFROMP("NOSUCH.HLP")), HMERR_OPEN_LIB_FILE);
  EXPECT_TRUE(DialogSide::Get().Saw(HM_ERROR));
  EXPECT_EQ(session.Display(PANEL_FIRST), 0u);
  EXPECT_TRUE(WaitForPanel("First button"));
  EXPECT_EQ(session.Send(HM_SET_HELP_LIBRARY_NAME, MPFROMP("HELPTEST.HLP")), 0u);
}

}  // namespace
